// The file operations of the QML helper against real files in the test's
// private home; the file manager is the only service stood in for.
#include "clipboard/cbdata.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csingleton.h"
#include "platform/dummy/cosdummy.h"
#include "platform/x11/cosmac.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/clipboard/itemrows.h"
#include "support/logtext.h"
#include "support/scopedosservices.h"
#include "support/testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace {

// Counts what reaches the file manager.
QRegularExpression NothingToReveal()
{
    // Matches the warning the helper logs, led by its numbered code and its reveal function's
    // name, whenever nothing is left to hand to the file manager; tests announce it with
    // ignoreMessage exactly when they expect no reveal.
    return LogStartsWith({QString::number(CQmlHelper::kLogNothingToReveal), CQmlHelper::kLogRevealFunction});
}

// Counts the helper's calls, then defers to the dummy services, whose list of revealed URLs is
// what the tests compare; the count tells one call apart from several calls or none.
class CRevealCountingOS : public COSDummy
{
public:
    bool RevealInExplorer(const QList<QUrl>& urls) override
    {
        ++reveal_calls;
        return COSDummy::RevealInExplorer(urls);
    }
    int reveal_calls = 0;
};

// Bitwise CRC as PNG chunk trailers carry it: each byte is folded into the low bits and eight
// shift steps follow, where the mask (all ones when the low bit is set, zero otherwise) lets the
// constant be XORed in only then; the register starts and ends inverted.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG chunk: the 4-byte big-endian length of the data alone, the type, the data, then a
// CRC over type plus data, so a decoder accepts the chunk as well-formed.
QByteArray PngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(Crc32(type + data), crc.data());
    return length + type + data + crc;
}

// A well-formed PNG of a few bytes whose header claims the given size.
QByteArray PngClaiming(quint32 width, quint32 height)
{
    // IHDR data is 13 bytes: width and height big-endian at offsets 0 and 4, then bit depth and
    // colour type; the last three bytes stay zero for compression, filter and interlace.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // RGB
    // qCompress puts a 4-byte length before the zlib stream; mid(4) keeps only the stream, as IDAT
    // expects. Sixty-four zero bytes fall far short of the raw rows a 100000 by 100000 RGB image
    // needs (about 30 GB), so a decoder going past the header runs out of data.
    const QByteArray zlib = qCompress(QByteArray(64, '\0')).mid(4);
    // The 8-byte PNG signature, then IHDR, IDAT and an empty IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", zlib)
        + PngChunk("IEND", QByteArray());
}

// Global because a Qt message handler is a plain function that can reach no test object; the test
// clears it before each use.
QStringList g_warnings;

// Keeps warnings, criticals and fatals; debug and info lines are dropped so ordinary chatter
// cannot fail a comparison with an empty list.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}

// What the process writes to its standard error while f runs (image decoders
// report there directly).
QByteArray StandardErrorOf(const std::function<void()>& f)
{
    // On failure a non-empty text comes back, so a caller comparing with an empty array fails
    // rather than passing.
    QTemporaryFile file;
    if (!file.open())
        return "no file for the standard error";
    // Flushes what is already buffered so earlier output stays out of the file, and again after f
    // so its output lands there before descriptor 2 is put back.
    std::fflush(stderr);
    // The original descriptor is duplicated first so dup2 can restore it and it can then be
    // closed; meanwhile descriptor 2 points at the temporary file.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    f();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Read by name after the restore; the temporary file is removed when it leaves scope.
    return ReadFile(file.fileName());
}

} // namespace

// One helper, one private folder and the stored pin file serve every test function, so what
// initTestCase sets up stays for all of them.
class TestCQmlHelperFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void isUrlExists();
    void singlePicture_data();
    void singlePicture();
    void hugePictureIsNotDecoded();
    void revealInExplorer_data();
    void revealInExplorer();
    void revealPinFile_data();
    void revealPinFile();
    void openPinFileWithTheDefaultProgram();
    void quicklookWithoutProgram_data();
    void quicklookWithoutProgram();
    void quicklookFileIsOneArgument();
    void refusedMoves_data();
    void refusedMoves();
    void moveFromConnectedPeer();
    void savingPathProposesTheName();
    void hiddenWindowTrimsItsEngine();

private:
    CQmlHelper m_helper;
    QTemporaryDir m_files;
    // md5 of the pinned row whose file initTestCase stores; the expected pin paths are built from
    // it.
    QString m_pinMd5;
};

void TestCQmlHelperFiles::initTestCase()
{
    QVERIFY(m_files.isValid());
    SetOSServices(&CSingleton<COSMac>::Instance());
    // Row 1 has a stored file, row 0 none.
    CBData pin = TextRow("pinned");
    m_pinMd5 = pin.md5;
    pin.pin_status = true;
    CClipboardManager& manager = CSingleton<CClipboardManager>::Instance();
    manager.m_model_pin.prepend(pin);
    // A copy of the pin under another md5, prepended so it becomes row 0 and pushes the stored pin
    // to row 1; no file is written under its md5.
    CBData unstored = pin;
    unstored.md5 = GetMd5(QString("no file"));
    manager.m_model_pin.prepend(unstored);
    // The stored file is named by md5 plus ".txt" in the pin folder, the path the reveal and open
    // tests expect.
    QVERIFY(WriteFile(HistoryFolderPath(true) + m_pinMd5 + ".txt", "pinned"));
}

void TestCQmlHelperFiles::isUrlExists()
{
    const QString file = m_files.filePath("here.txt");
    QVERIFY(WriteFile(file, "x"));
    QVERIFY(m_helper.isUrlExists(QUrl::fromLocalFile(file)));
    QVERIFY(!m_helper.isUrlExists(QUrl::fromLocalFile(m_files.filePath("gone.txt"))));
    // A URL that is not a local file is expected to count as existing, though it names nothing on
    // this disk.
    QVERIFY(m_helper.isUrlExists(QUrl("https://example.org/gone.txt")));
}

void TestCQmlHelperFiles::singlePicture_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("single");
    const QString png = m_files.filePath("a picture.png");
    // Named .png but holding text, so this row fails only if the helper looks at the content, not
    // the extension.
    const QString text = m_files.filePath("text.png");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(png, "PNG"));
    QVERIFY(WriteFile(text, "not a picture"));
    QTest::newRow("one picture") << QStringList{png} << true;
    // The same picture twice still fails: exactly one URL is wanted, not one distinct file.
    QTest::newRow("two pictures") << QStringList{png, png} << false;
    QTest::newRow("none") << QStringList() << false;
    QTest::newRow("text file") << QStringList{text} << false;
    QTest::newRow("missing file") << QStringList{m_files.filePath("gone.png")} << false;
}

void TestCQmlHelperFiles::singlePicture()
{
    QFETCH(QStringList, files);
    QFETCH(bool, single);
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    // The list goes in wrapped in a QVariant, the form in which the helper receives it.
    QCOMPARE(m_helper.isSinglePixUrl(QVariant::fromValue(urls)), single);
}

// Decoding it would ask for tens of gigabytes and then find its data missing (and
// say so); the header alone refuses it.
void TestCQmlHelperFiles::hugePictureIsNotDecoded()
{
    const QString huge = m_files.filePath("huge.png");
    QVERIFY(WriteFile(huge, PngClaiming(100000, 100000)));
    const QList<QUrl> urls{QUrl::fromLocalFile(huge)};
    // Starts true so a false answer can only come from the call.
    bool single = true;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    const QByteArray errors = StandardErrorOf([&] { single = m_helper.isSinglePixUrl(QVariant::fromValue(urls)); });
    // The old handler goes back before any check, so a failing QVERIFY cannot leave the collector
    // installed for later tests.
    qInstallMessageHandler(previous);
    QVERIFY(!single);
    QCOMPARE(g_warnings, QStringList());
    // Decoders may complain on either channel, so Qt's messages and raw standard error must both
    // stay empty.
    QCOMPARE(errors, QByteArray());
}

void TestCQmlHelperFiles::revealInExplorer_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<QUrl>>("shown");
    // A name with a space, to show the path becomes one URL rather than being split.
    const QString file = m_files.filePath("a b.txt");
    QTest::newRow("path") << QVariant(file) << QList<QUrl>{QUrl::fromLocalFile(file)};
    // "/x" does not exist, yet it is expected among the revealed URLs: a list is passed on as it
    // stands.
    QTest::newRow("urls") << QVariant::fromValue(QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile("/x")})
                          << QList<QUrl>{QUrl::fromLocalFile(file), QUrl::fromLocalFile("/x")};
    QTest::newRow("empty list") << QVariant::fromValue(QList<QUrl>()) << QList<QUrl>();
    // A null QVariant and an empty list both end in the warning and no call.
    QTest::newRow("nothing") << QVariant() << QList<QUrl>();
}

void TestCQmlHelperFiles::revealInExplorer()
{
    QFETCH(QVariant, value);
    QFETCH(QList<QUrl>, shown);
    CRevealCountingOS os;
    // Swaps in the counting services for this row only; they are restored when use leaves scope.
    ScopedOSServices use(&os);
    // ignoreMessage must be set before the call; an announced warning that never appears fails the
    // row.
    if (shown.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, NothingToReveal());
    // The return value is true exactly when something reached the file manager.
    QCOMPARE(m_helper.revealInExplorer(value), !shown.isEmpty());
    QCOMPARE(os.reveal_calls, shown.isEmpty() ? 0 : 1);
    QCOMPARE(os.revealed, shown);
}

void TestCQmlHelperFiles::revealPinFile_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("linked"); // the pin folder is a link to the folder holding the file
    QTest::addColumn<bool>("found");
    QTest::newRow("stored file") << 1 << false << true;
    QTest::newRow("no stored file") << 0 << false << false;
    QTest::newRow("negative row") << -1 << false << false;
    // Only rows 0 and 1 exist, so 2 is the first row past the end.
    QTest::newRow("row past the end") << 2 << false << false;
    // Row 1's file exists and is reachable through the link, yet the reveal is expected to be
    // refused.
    QTest::newRow("pin folder is a link") << 1 << true << false;
}

void TestCQmlHelperFiles::revealPinFile()
{
    QFETCH(int, row);
    QFETCH(bool, linked);
    QFETCH(bool, found);
    // The file name is appended straight to HistoryFolderPath, so it ends with a separator;
    // cleanPath drops it so rename and link act on the folder itself.
    const QString pins = QDir::cleanPath(HistoryFolderPath(true));
    if (linked) {
        // The real folder moves aside under ".real" and a symbolic link takes its name, so the
        // same paths reach the same file through a link.
        QVERIFY(QFile::rename(pins, pins + ".real"));
        QVERIFY(QFile::link(pins + ".real", pins));
    }
    // Runs however the row ends, including the early return of a failed QCOMPARE; removing the
    // link frees the name for the real folder, so later rows and tests see a plain folder again.
    const auto unlink = qScopeGuard([&] {
        if (linked && QFile::remove(pins))
            QFile::rename(pins + ".real", pins);
    });
    CRevealCountingOS os;
    ScopedOSServices use(&os);
    if (!found)
        QTest::ignoreMessage(QtWarningMsg, NothingToReveal());
    QCOMPARE(m_helper.revealInExplorerFromPin(row), found);
    QCOMPARE(os.reveal_calls, found ? 1 : 0);
    // The expected URL keeps the path exactly as HistoryFolderPath gives it, separator included.
    if (found)
        QCOMPARE(os.revealed, QList<QUrl>{QUrl::fromLocalFile(HistoryFolderPath(true) + m_pinMd5 + ".txt")});
}

void TestCQmlHelperFiles::openPinFileWithTheDefaultProgram()
{
    QTemporaryDir bin;
    // The recorder is copied in as xdg-open inside a folder put first in PATH, so a launch of
    // xdg-open found through PATH reaches it.
    QVERIFY(QFile::copy(QString(TEST_PROGRAM_DIR) + "/argrecorder", bin.filePath("xdg-open")));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    // The recorder writes its program path and each argument, percent-encoded, one per line, to
    // the file this variable names.
    qputenv("VARNEKIT_ARGS_FILE", QFile::encodeName(bin.filePath("args")));

    // Rows -1, 0 (no stored file) and 7 must launch nothing; only row 1 has a file to open.
    m_helper.openWithDefFromPin(-1);
    m_helper.openWithDefFromPin(0);
    m_helper.openWithDefFromPin(7);
    m_helper.openWithDefFromPin(1);
    // The launch is asynchronous; a trailing newline means the recorder has finished its last
    // line.
    QTRY_VERIFY(ReadFile(bin.filePath("args")).endsWith('\n'));
    qputenv("PATH", path);

    const QList<QByteArray> args = ReadFile(bin.filePath("args")).split('\n');
    // Two lines plus the empty piece after the last newline: the program path and one argument, so
    // exactly one launch with one argument happened.
    QCOMPARE(args.size(), 3);
    QCOMPARE(QUrl(QString::fromUtf8(QByteArray::fromPercentEncoding(args.at(1)))).toLocalFile(),
             HistoryFolderPath(true) + m_pinMd5 + ".txt");
}

void TestCQmlHelperFiles::quicklookWithoutProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    // Quotes that enclose nothing leave no program, even with an argument after them.
    QTest::newRow("empty quotes") << "\"\" -p";
}

void TestCQmlHelperFiles::quicklookWithoutProgram()
{
    QFETCH(QString, program);
    QVERIFY(!m_helper.quicklook(program, m_files.filePath("a.txt")));
}

void TestCQmlHelperFiles::quicklookFileIsOneArgument()
{
    const QString args = m_files.filePath("args");
    qputenv("VARNEKIT_ARGS_FILE", QFile::encodeName(args));
    const QString program = QString(TEST_PROGRAM_DIR) + "/argrecorder";
    // Spaces, quotes, a semicolon and a command substitution in one name: were any of them read by
    // a shell or split, the recorder would get more or different arguments.
    const QString file = m_files.filePath("a b \"c\" ; rm -rf x 'd' $(e).txt");

    // The program in quotes with its own argument; the file follows as one more argument.
    QVERIFY(m_helper.quicklook("\"" + program + "\" -p", file));
    // Three lines: the program, "-p" and the file.
    QTRY_VERIFY(ReadFile(args).count('\n') == 3);
    QList<QByteArray> lines = ReadFile(args).split('\n');
    // Drops the empty piece after the last newline.
    lines.removeLast();
    QStringList got;
    for (const QByteArray& line : qAsConst(lines))
        got << QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    QCOMPARE(got, (QStringList{program, "-p", file}));
}

void TestCQmlHelperFiles::refusedMoves_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("planted"); // under the peers' folder: what a faulty move would take
    QTest::addColumn<bool>("hook");
    QTest::addColumn<QString>("warning");
    // Pattern for the move function's refusal warning; the message part is escaped so its
    // characters match literally.
    const QString refused = "moveDownloadedFile.*" + QRegularExpression::escape(CQmlHelper::kLogMoveRefused);
    QTest::newRow("parent folder") << "127.0.0.1"
                                   << "../x"
                                   << "x" << true << refused;
    QTest::newRow("sub-folder") << "127.0.0.1"
                                << "a/b"
                                << "127.0.0.1/a/b" << true << refused;
    QTest::newRow("backslash") << "127.0.0.1"
                               << "a\\b"
                               << "127.0.0.1/a\\b" << true << refused;
    QTest::newRow("dot dot") << "127.0.0.1"
                             << ".."
                             << "x" << true << refused;
    QTest::newRow("empty") << "127.0.0.1"
                           << ""
                           << "x" << true << refused;
    QTest::newRow("not connected") << "127.0.0.2"
                                   << "f.txt"
                                   << "127.0.0.2/f.txt" << true << refused;
    // With no peer check set, even the connected peer's existing file is refused.
    QTest::newRow("no peer check") << "127.0.0.1"
                                   << "f.txt"
                                   << "127.0.0.1/f.txt" << false << refused;
    // The file exists as f.txt but gone.txt is asked for; this refusal logs its own code rather
    // than the general one.
    QTest::newRow("missing file")
        << "127.0.0.1"
        << "gone.txt"
        << "127.0.0.1/f.txt" << true
        << LogStartsWith({QString::number(CQmlHelper::kLogNoSuchDownload), CQmlHelper::kLogMoveFunction}).pattern();
}

void TestCQmlHelperFiles::refusedMoves()
{
    QFETCH(QString, ip);
    QFETCH(QString, name);
    QFETCH(QString, planted);
    QFETCH(bool, hook);
    QFETCH(QString, warning);
    // A fresh helper per row, so a peer check set here never carries into another row or test.
    CQmlHelper helper;
    if (hook)
        helper.SetPeerCheck([](const QString& address) { return address == "127.0.0.1"; });
    const QString source = GetAppCacheFolderPath("peers") + planted;
    QVERIFY(QDir().mkpath(QFileInfo(source).path()));
    QVERIFY(WriteFile(source, "received"));
    // Named after the data tag, so each row has its own destination.
    const QString destination = QDir::homePath() + "/Downloads/" + QTest::currentDataTag();
    QVERIFY(QDir().mkpath(QDir::homePath() + "/Downloads"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    helper.moveDownloadedFile(ip, name, destination);
    // The source keeps its content and no destination appears: nothing was moved, copied or
    // truncated.
    QCOMPARE(ReadFile(source), QByteArray("received"));
    QVERIFY(!QFile::exists(destination));
    // Removed so later rows start without it; a failing remove also fails this row.
    QVERIFY(QFile::remove(source));
}

void TestCQmlHelperFiles::moveFromConnectedPeer()
{
    CQmlHelper helper;
    helper.SetPeerCheck([](const QString& address) { return address == "127.0.0.1"; });
    const QString source = GetPeerFolderPath("127.0.0.1") + "a b.txt";
    QVERIFY(WriteFile(source, "received"));
    QVERIFY(QDir().mkpath(QDir::homePath() + "/Downloads"));
    const QString destination = QDir::homePath() + "/Downloads/saved as.txt";

    // The move completes later, so the destination is polled; afterwards the source must be gone,
    // which tells a move from a copy.
    helper.moveDownloadedFile("127.0.0.1", "a b.txt", destination);
    QTRY_COMPARE(ReadFile(destination), QByteArray("received"));
    QVERIFY(!QFile::exists(source));
}

void TestCQmlHelperFiles::savingPathProposesTheName()
{
    QString caption;
    QStringList proposed;
    // getSavingPath blocks in the dialog's own event loop, so only a timer can reach the dialog:
    // every 20 ms it looks for an active modal QFileDialog, reads it once, stops and accepts it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        caption = dialog->windowTitle();
        proposed = dialog->selectedFiles();
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's own button does
    });
    poll.start(20);
    const QString chosen = m_helper.getSavingPath("report 1.txt");
    QCOMPARE(caption, QString("Please choose a url"));
    // The proposed name is joined to the remembered dialog folder, space and all.
    QCOMPARE(proposed, QStringList{QDir(RememberedDialogDir()).absoluteFilePath("report 1.txt")});
    // Accepted unchanged, the dialog's proposal is what the helper returns.
    QCOMPARE(chosen, proposed.value(0));
}

// A hidden window's engine gives back what no window uses; objects outside any
// engine, or none at all, are passed over.
void TestCQmlHelperFiles::hiddenWindowTrimsItsEngine()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The data is set directly, so nothing is read from disk; the file URL only gives the
    // component a location.
    component.setData("import QtQml 2.12\nQtObject {}", QUrl::fromLocalFile(m_files.filePath("Window.qml")));
    QScopedPointer<QObject> window(component.create());
    QVERIFY(window);
    // An object no engine created, then a null pointer, must both be passed over.
    QObject plain;
    m_helper.wndVisibleChanged(true, false, &plain);
    m_helper.wndVisibleChanged(true, false, nullptr);
    // Two hide reports for the engine's window, differing in the second flag.
    m_helper.wndVisibleChanged(false, true, window.data());
    m_helper.wndVisibleChanged(false, false, window.data());
    // Creating again from the same component shows the engine still works after being trimmed.
    QScopedPointer<QObject> again(component.create());
    QVERIFY(again);
}

QTEST_MAIN(TestCQmlHelperFiles)
#include "tst_cqmlhelperfiles.moc"
