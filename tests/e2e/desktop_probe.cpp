// A second client on the desktop test's display, for what the test cannot see in a window dump:
//   desktop_probe --boxes TITLE TEXT [TITLE TEXT ...]
//     shows message boxes as the program shows its warnings (error icon, one OK button), one for each title
//     and text, until it is ended; the test compares the program's box with these, which is how it reads a
//     message's text from outside.
//   desktop_probe --clipboard
//     writes the text on the clipboard (as UTF-8) to standard output: what the user copied.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>

#include <cstdio>
#include <vector>

namespace {

int showBoxes(const QStringList& titlesAndTexts)
{
    if (titlesAndTexts.isEmpty() || titlesAndTexts.size() % 2 != 0)
        return 2;
    std::vector<QMessageBox*> boxes;
    for (int i = 0; i + 1 < titlesAndTexts.size(); i += 2) {
        auto* box =
            new QMessageBox(QMessageBox::Critical, titlesAndTexts[i], titlesAndTexts[i + 1], QMessageBox::Ok);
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

int printClipboard()
{
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    return std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout) ==
                   static_cast<std::size_t>(text.size())
               ? 0
               : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.value(1) == QLatin1String("--boxes"))
        return showBoxes(arguments.mid(2));
    if (arguments.value(1) == QLatin1String("--clipboard") && arguments.size() == 2)
        return printClipboard();
    return 2;
}
