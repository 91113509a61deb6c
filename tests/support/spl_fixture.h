#pragma once

#include "draw/image_surface.h"
#include "draw/side_view.h"
#include "document/document.h"
#include "model/design.h"
#include "session/busy_pointer.h"
#include "session/spl_session.h"
#include "support/design_builders.h"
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

// Eight straight boxes hanging from 6 m over one area from 5 m to 25 m rising to 2 m.
inline void eightBoxDesign(model::Design& design)
{
    design.numcaixes = 7;
    design.boxCountText = QStringLiteral("8");
    design.distanciaterra = entered(QStringLiteral("6"));
    design.arees(1).distancia = entered(QStringLiteral("5"));
    design.arees(1).llargada = entered(QStringLiteral("20"));
    design.arees(1).elevacioz2 = entered(QStringLiteral("2"));
}

// The figures a redraw of the eight-box design leaves, set as it would set them.
inline model::DesignFigures eightBoxFigures()
{
    model::DesignFigures figures;
    figures.alturamax = 6;
    figures.offsetmax = 25;
    figures.maximumTilt = 13;
    figures.inclinaciomax = QStringLiteral("13");
    return figures;
}

// A calculator session over pictures of its own, as the main window's session holds it.
struct SplFixture : ImagePictures
{
    explicit SplFixture(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates))
        : document(design, figures, locale)
        , spl(document, sideView, map(), messages, locale)
    {
        eightBoxDesign(design);
        figures = eightBoxFigures();
        spl.setBusyPointer(&pointer);
        // The main window switches retained drawing on before it opens the calculator.
        for (draw::DrawingSurface* picture : {&Picture1, &Picture33, &Picture44})
            picture->setAutoRedraw(true);
    }

    model::Design design;
    model::DesignFigures figures;
    // Over the design and figures above, which the tests set as a main window's session and its redraw would.
    document::Document document;
    draw::SideView sideView;
    RecordingMessageSink messages;
    RecordingPointer pointer;
    session::SplSession spl;
};
