#pragma once

#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "model/array_design.h"
#include "session/busy_pointer.h"
#include "session/spl_session.h"
#include "support/image_pictures.h"
#include "support/recording_message_sink.h"

#include <QLocale>
#include <QStringList>

// Writes down each change of the pointer.
struct RecordingPointer final : session::BusyPointer
{
    void showBusy() override { log << QStringLiteral("busy"); }
    void showDefault() override { log << QStringLiteral("default"); }
    QStringList log;
};

// Eight straight boxes hanging from 6 m over one area from 5 m to 25 m rising to 2 m: the values a redraw
// of this design leaves are set as it would set them.
inline void eightBoxDesign(model::ArrayDesign& design)
{
    design.numcaixes = 7;
    design.boxCountText = QStringLiteral("8");
    design.distanciaterra = QStringLiteral("6");
    design.arees(1).distancia = QStringLiteral("5");
    design.arees(1).llargada = QStringLiteral("20");
    design.arees(1).elevacioz2 = QStringLiteral("2");
    design.alturamax = 6;
    design.offsetmax = 25;
    design.inclinaciomax = QStringLiteral("13");
}

// A calculator session over pictures of its own, as the main window's session holds it.
struct SplFixture : ImagePictures
{
    explicit SplFixture(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : spl(design, sideView, map(), messages, locale)
    {
        eightBoxDesign(design);
        spl.setBusyPointer(&pointer);
        // The main window switches retained drawing on before it opens the calculator.
        for (draw::DrawingSurface* picture : {&Picture1, &Picture33, &Picture44})
            picture->setAutoRedraw(true);
    }

    model::ArrayDesign design;
    draw::SideView sideView;
    RecordingMessageSink messages;
    RecordingPointer pointer;
    session::SplSession spl;
};
