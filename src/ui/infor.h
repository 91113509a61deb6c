#pragma once

#include <QDialog>

class QPushButton;

namespace session {
class PrincipalSession;
}

namespace ui {

// The version window of "&Info". Created on its first showing and only hidden afterwards; owned by the main
// window.
class Infor final : public QDialog
{
    Q_OBJECT

public:
    Infor(session::PrincipalSession& session, QWidget* owner);

    // Shows it over its owner, which takes no input until "Close".
    void showModally();

public slots:
    // Left only through "Close".
    void reject() override;

private:
    QPushButton* Command1 = nullptr;
};

} // namespace ui
