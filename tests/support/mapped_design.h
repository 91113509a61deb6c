#pragma once

#include "session/principal_session.h"

#include <QString>

#include <utility>

// Eight boxes 6 m up, box 1 tilted by its list's sixth angle, one area from 5 m to 25 m rising to 2 m: the
// design the batch tool's tests use, typed into a fresh design as a user types it.
inline void typeSmallDesign(session::PrincipalSession& session)
{
    session.menuNew();
    session.newDesignOk();
    session.typeText(QStringLiteral("Text13"), QStringLiteral("6"));
    session.leaveField(13);
    session.chooseBoxCount(7);
    session.chooseAngle(1, 5);
    for (const auto& [field, text] : {std::pair{1, "5"}, {4, "20"}, {2, "0"}, {3, "2"}}) {
        session.typeText(QStringLiteral("Text%1").arg(field), QString::fromLatin1(text));
        session.leaveField(field);
    }
}

// Then a second area from 10 m to 15 m, and the first made of no length: it lies between two grid columns,
// so that it has no audience point at all.
inline void typeAreaWithoutPoints(session::PrincipalSession& session)
{
    session.chooseAreaCount(1);
    for (const auto& [field, text] : {std::pair{4, "0"}, {5, "10"}, {8, "5"}, {6, "0"}, {7, "1"}}) {
        session.typeText(QStringLiteral("Text%1").arg(field), QString::fromLatin1(text));
        session.leaveField(field);
    }
}

// The calculator opened, the band chosen and the map computed.
inline void mapAt(session::PrincipalSession& session, int hz)
{
    session.spl().chooseBand(*session::bandIndexOf(hz));
    session.pressSplCalculator();
    session.spl().pressStart();
}
