// The main window's secondary windows: created on first use, owned by the main window.
#include "session/box_type_library.h"
#include "session/box_types_session.h"
#include "session/principal_session.h"
#include "ui/box_types_window.h"
#include "ui/coverage_window.h"
#include "ui/dades.h"
#include "ui/infor.h"
#include "ui/mecanic.h"
#include "ui/principal.h"
#include "ui/probe_window.h"
#include "ui/window_look.h"

namespace ui {

void Principal::showDades()
{
    // The pointer keeps the one instance for later openings, so the window is built once and then
    // shown again with whatever state it still holds.
    if (!m_dades)
        m_dades = new Dades(m_session, this);
    m_dades->showModally();
}

void Principal::showInfor()
{
    if (!m_infor)
        m_infor = new Infor(m_session, this);
    m_infor->showModally();
}

void Principal::showMecanic()
{
    if (!m_mecanic) {
        m_mecanic = new Mecanic(m_session, this);
        // Centred at creation only, so showing the window again leaves it where the user moved it.
        // After destroyMecanic the next showing builds and centres a fresh one.
        centreOnOwner(*m_mecanic);
    }
    m_mecanic->show();
    m_mecanic->raise();
    m_mecanic->activateWindow();
}

void Principal::destroyMecanic()
{
    if (!m_mecanic)
        return;
    // Its own "Close" is still running: the window goes at once, the object when that handler is done.
    m_mecanic->hide();
    m_mecanic->deleteLater();
    // Cleared at once: a showMecanic that runs before the deferred deletion then builds a new
    // window instead of reviving one about to be deleted.
    m_mecanic = nullptr;
}

void Principal::setBoxTypeLibrary(session::BoxTypeLibrary& library)
{
    m_boxTypeLibrary = &library;
}

void Principal::showBoxTypes()
{
    if (!m_boxTypes) {
        // A library set beforehand through setBoxTypeLibrary is used and stays the caller's;
        // otherwise the main window makes and owns one. Either way the pointer is not null when it
        // is dereferenced below.
        if (!m_boxTypeLibrary) {
            m_ownBoxTypes = std::make_unique<session::BoxTypeLibrary>();
            m_boxTypeLibrary = m_ownBoxTypes.get();
        }
        m_boxTypesSession = std::make_unique<session::BoxTypesSession>(*m_boxTypeLibrary, m_session);
        m_boxTypes = new BoxTypesWindow(*m_boxTypesSession, m_fileChooser, this);
    }
    m_boxTypes->showState();
    m_boxTypes->show();
    m_boxTypes->raise();
    m_boxTypes->activateWindow();
}

void Principal::showCoverage()
{
    if (!m_session.coverage().available())
        return;
    m_coverage->showState();
    m_coverage->show();
    m_coverage->raise();
    m_coverage->activateWindow();
}

void Principal::showProbes()
{
    m_probes->openWindow();
}

} // namespace ui
