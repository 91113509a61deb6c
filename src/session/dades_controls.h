#pragma once

#include <QString>

namespace session {

// The DATA window's two free texts. They outlive each showing of the window, so the next "&New" offers the
// names typed last time; both are empty when the program starts.
struct DadesControls
{
    QString Text1;   // "PROJECT:"
    QString Text2;   // "CUSTOMER:"
    int boxType = 0; // "Box type:": the index of the type in the main window's "Box type:" items
};

} // namespace session
