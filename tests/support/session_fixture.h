#pragma once

#include "model/design.h"
#include "session/principal_session.h"
#include "support/recording_message_sink.h"

#include <QLocale>

// A main-window session over its own design and message recorder, under an English locale.
struct SessionFixture
{
    model::Design design;
    RecordingMessageSink messages;
    session::PrincipalSession session{design, messages, QLocale(QLocale::English, QLocale::UnitedStates)};

    // A design opened as a user opens one: "&New", "Ok", a distance to floor typed and left.
    void openDesign(const QString& distance = QStringLiteral("10"))
    {
        session.menuNew();
        session.newDesignOk();
        session.typeText(QStringLiteral("Text13"), distance);
        session.leaveField(13);
    }
};
