#include "session/control_state.h"

#include <QLocale>

namespace session {

QStringList numberItems(int first, int last)
{
    QStringList items;
    for (int n = first; n <= last; ++n)
        items << QLocale::c().toString(n); // fixed list texts, the same in every locale
    return items;
}

} // namespace session
