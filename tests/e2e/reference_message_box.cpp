// Shows message boxes as the program shows its warnings (error icon, one OK button), one for each title and
// text given as arguments, on the display the desktop test runs. The test compares the program's box with
// these on the screen, which is how it reads a message's text from outside.
#include <QApplication>
#include <QMessageBox>

#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() % 2 != 0)
        return 2;
    std::vector<QMessageBox*> boxes;
    for (int i = 0; i + 1 < arguments.size(); i += 2) {
        auto* box = new QMessageBox(QMessageBox::Critical, arguments[i], arguments[i + 1], QMessageBox::Ok);
        // Taking the keyboard focus would take it from the program's own box.
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->move(20, 20 + 150 * static_cast<int>(boxes.size()));
        box->show();
        boxes.push_back(box);
    }
    const int result = QApplication::exec();
    for (QMessageBox* box : boxes)
        delete box;
    return result;
}
