/*
 * Checks the conversion between Unicode text and Windows-1252 bytes in both directions,
 * lower-casing done directly on the bytes, and the replacement of characters the code page lacks.
 * Qt Test runs encode and nearestPlainLetters once per row of the function with the same name plus
 * _data, so each pair has to be renamed together. The other two tests walk through all 256 byte
 * values.
 */
#include "io/windows1252.h"

#include <QTest>

class TestWindows1252 : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void everyByteSurvivesDecodeAndEncode();
    void lowersLikeUnicodeForEveryByte();
    void nearestPlainLetters_data();
    void nearestPlainLetters();
};

void TestWindows1252::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // False marks a lossy row: a question mark stands in for a character, so decoding must give a
    // different text.
    QTest::addColumn<bool>("decodesBack");
    QTest::newRow("ascii") << QStringLiteral("Text1=12,5") << QByteArray("Text1=12,5") << true;
    QTest::newRow("latin letters") << QStringLiteral("Sala Ñ àéü") << QByteArray("Sala \xD1 \xE0\xE9\xFC")
                                   << true;
    QTest::newRow("euro and quotes") << QStringLiteral("€ “x” – …") << QByteArray("\x80 \x93x\x94 \x96 \x85")
                                     << true;
    QTest::newRow("capitals of the high block")
        << QStringLiteral("ŠŒŽŸ") << QByteArray("\x8A\x8C\x8E\x9F") << true;
    // The byte literal is split because a hex escape takes every hex digit that follows, and the d
    // would join \xF3.
    QTest::newRow("letter outside the code page") << QStringLiteral("Łódź")
                                                  << QByteArray("?\xF3"
                                                                "d?")
                                                  << false;
    // The character is two UTF-16 units in a QString, yet must give one question mark, not two.
    QTest::newRow("character outside the basic plane is one mark") << QString::fromUtf8("a\xF0\x9F\x8E\xB5"
                                                                                        "b")
                                                                   << QByteArray("a?b") << false;
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"))
                                    << QByteArray("a?b") << false;
    // Byte 0x85 already means the ellipsis, so U+0085 has no byte left.
    QTest::newRow("control character without a place") << QString(QChar(0x0085)) << QByteArray("?") << false;
    QTest::newRow("undefined byte keeps its code") << QString(QChar(0x0081)) << QByteArray("\x81") << true;
}

void TestWindows1252::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodesBack);
    QCOMPARE(io::toWindows1252(text), bytes);
    QCOMPARE(io::fromWindows1252(bytes) == text, decodesBack);
}

void TestWindows1252::everyByteSurvivesDecodeAndEncode()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = io::fromWindows1252(all);
    // One UTF-16 unit per byte; with the round trip below, this means no two bytes share a
    // character.
    QCOMPARE(text.size(), 256);
    QCOMPARE(io::toWindows1252(text), all);
}

void TestWindows1252::lowersLikeUnicodeForEveryByte()
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        // Unicode lower-casing of the decoded byte is the reference. Byte 0x9F (Ÿ), for example,
        // must become 0xFF (ÿ), far from its own block.
        const QString expected = io::fromWindows1252(byte).toLower();
        QCOMPARE(io::fromWindows1252(io::toLowerWindows1252(byte)), expected);
    }
}

void TestWindows1252::nearestPlainLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("outside");
    QTest::addColumn<QString>("nearest");
    // Ł occurs twice but is listed once, in order of first appearance; ó is in the code page and
    // stays.
    QTest::newRow("Polish city and a note")
        << QString::fromUtf8("\u0141\u00f3d\u017a \U0001F3B5 \u0141")
        << QStringList{QString::fromUtf8("\u0141"), QString::fromUtf8("\u017a"),
                       QString::fromUtf8("\U0001F3B5")}
        << QString::fromUtf8("L\u00f3dz ? L");
    QTest::newRow("Romanian accents")
        << QString::fromUtf8("\u0103\u0219")
        << QStringList{QString::fromUtf8("\u0103"), QString::fromUtf8("\u0219")} << "as";
    // Stripping accents by Unicode decomposition can't reach these two, so they need a mapping of
    // their own.
    QTest::newRow("letters without a decomposition")
        << QString::fromUtf8("\u0111\u0131")
        << QStringList{QString::fromUtf8("\u0111"), QString::fromUtf8("\u0131")} << "di";
    QTest::newRow("another script") << QString::fromUtf8("\u03a9") << QStringList{QString::fromUtf8("\u03a9")}
                                    << "?";
    // Ñ and Š could be reduced to N and S, but must not be, since the code page has them.
    QTest::newRow("code page letters stay") << QString::fromUtf8("Sala \u00d1 \u20ac \u0160") << QStringList()
                                            << QString::fromUtf8("Sala \u00d1 \u20ac \u0160");
}

void TestWindows1252::nearestPlainLetters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, outside);
    QFETCH(QString, nearest);
    QCOMPARE(io::charactersOutsideWindows1252(text), outside);
    QCOMPARE(io::nearestWindows1252(text), nearest);
    QVERIFY(io::charactersOutsideWindows1252(nearest).isEmpty());
}

QTEST_GUILESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
