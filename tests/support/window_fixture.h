#pragma once

#include "support/session_fixture.h"
#include "ui/principal.h"

#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QTest>
#include <QWidget>

// The main window over a session fixture, found by its controls' names.
struct WindowFixture : SessionFixture
{
    ui::Principal window{session};

    template <typename T> T* find(const QString& name)
    {
        T* child = window.findChild<T*>(name);
        if (!child)
            qWarning("no control %s", qPrintable(name));
        return child;
    }

    // Shows the window and waits until it has the keyboard; false if it never gets it.
    bool showActive()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    // Shows the window and waits until it is on screen; false if it never is.
    bool showExposed()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// Counts the focus-in events of every widget in the application while it lives.
struct FocusInRecorder : QObject
{
    FocusInRecorder() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            gained.insert(static_cast<QWidget*>(watched));
        return false;
    }
    QSet<QWidget*> gained;
};
