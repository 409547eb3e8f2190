#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "clipboard/itemmime.h"
#include "clipboard/mimemarks.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "platform/dummy/cosdummy.h"
#include "support/clipboard/itemrows.h"
#include "support/clipboard/modelchecker.h"
#include "support/endprocess.h"
#include "support/logtext.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QClipboard>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

// Puts a content on the clipboard the way a user's copy does, and lets the manager see it.
void Copy(QMimeData* mime)
{
    QSignalSpy changed(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    QVERIFY(changed.count() > 0 || changed.wait());
}

void CopyText(const QString& text)
{
    auto* mime = new QMimeData;
    mime->setText(text);
    Copy(mime);
}

// Fills the history so that row i holds "item i".
void CopyItems(int n)
{
    for (int i = n - 1; i >= 0; --i)
        CopyText(QString("item %1").arg(i));
}

QImage Noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 x = 2463534242u;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int i = 0; i < w; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = x;
        }
    }
    return img;
}

// Every message the program writes while a test looks, passed on as well.
QStringList g_messages;
QtMessageHandler g_next_handler = nullptr;

void RecordMessage(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    g_messages << msg;
    g_next_handler(type, context, msg);
}

QImage Picture(QColor color)
{
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(color);
    QPainter(&img).drawEllipse(4, 4, 30, 20);
    return img;
}

} // namespace

class TestClipboardManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsByKind_data();
    void recordsByKind();
    void pictureStoredOnceByMd5();
    void ownWriteIsNotRecorded();
    void rollToTopMark();
    void richTextCopiedByTheProgram();
    void repeatMovesRowKeepingFields();
    void selectionModeIgnored();
    void lengthCap();
    void settingBelowOneKeepsOneRow_data();
    void settingBelowOneKeepsOneRow();
    void copyFromAnotherProgram();
    void bigContentThenQuickCopies_data();
    void bigContentThenQuickCopies();
    void passwordManagerSecretNotRecorded_data();
    void passwordManagerSecretNotRecorded();
    void contentFromItem();
    void pinAndUnpinFromBothLists();
    void deleteAllPinsClearsPinMarks();
    void badIndicesChangeNothing();
    void favouriteNumbering();
    void pinnedFavouriteNumberStaysWithinNine_data();
    void pinnedFavouriteNumberStaysWithinNine();
    void copyPinItem2Main();
    void syncModel2Clipboard();
    void save2FileRemovesUnusedFiles();
    void picturesOfAnUnsavedHistoryStay();
    void picturesOfAnUnreadableHistorySpared_data();
    void picturesOfAnUnreadableHistorySpared();
    void restoreMarksPinnedRows();
    void copiesDuringALongRestoreGoOnTop();
    void copyRemoteItem2Main();
    void picturesKeepTheOrderOfCopies();
    void pictureBeingEncodedIsSaved();
    void pictureFromAnotherProgram();
    void cacheFoldersArePrivate();
    void corruptPictureFromAnotherProgram();

private:
    // Copies a picture and waits until it is recorded; its identity.
    QString CopyPicture(QColor color);

    QScopedPointer<COSDummy> os;
    QScopedPointer<CClipboardManager> manager;
    // Both lists of the manager under the model checks.
    QScopedPointer<ModelChecker> history_checker;
    QScopedPointer<ModelChecker> pin_checker;
    QScopedPointer<QTemporaryDir> dir;
};

void TestClipboardManager::init()
{
    // For the spies on the clipboard's changed(QClipboard::Mode).
    qRegisterMetaType<QClipboard::Mode>("QClipboard::Mode");
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::stack_max_item_count, 50);
    os.reset(new COSDummy);
    SetOSServices(os.data());
    manager.reset(new CClipboardManager);
    history_checker.reset(new ModelChecker(&manager->m_model));
    pin_checker.reset(new ModelChecker(&manager->m_model_pin));
    dir.reset(new QTemporaryDir);
}

void TestClipboardManager::cleanup()
{
    pin_checker.reset();
    history_checker.reset();
    manager.reset();
    os.reset();
}

QString TestClipboardManager::CopyPicture(QColor color)
{
    auto* mime = new QMimeData;
    mime->setImageData(Picture(color));
    Copy(mime);
    manager->FinishPendingRecords();
    return manager->m_model.getMd5(0);
}

void TestClipboardManager::recordsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("plain");

    const QString tmp = QDir::tempPath();
    QTest::newRow("file urls") << "urls"
                               << "file:///tmp/a b|file:///tmp/c%25d"
                               << "" << 0 << "/tmp/a b, /tmp/c%d";
    QTest::newRow("web link") << "urls"
                              << "https://example.org/x|file:///tmp/a"
                              << "https://example.org/x" << 4 << "https://example.org/x";
    QTest::newRow("html") << "html"
                          << "<b>bold</b>"
                          << "bold" << 1 << "bold";
    // Rich text offered without a text beside it reads as the text of its HTML.
    QTest::newRow("html without text") << "html"
                                       << "<p><b>bold</b> &amp; <i>more</i></p>"
                                       << "" << 1 << "bold & more";
    QTest::newRow("html with nothing to read") << "html"
                                               << "<p> <b></b></p>"
                                               << "" << -1 << "";
    QTest::newRow("colour data") << "color"
                                 << "#00ff00"
                                 << "green" << 3 << "green";
    QTest::newRow("colour text") << "text"
                                 << "#a0b0c0"
                                 << "" << 3 << "#a0b0c0";
    QTest::newRow("absolute path with blanks") << "text"
                                               << "  " + tmp + " \n"
                                               << "" << 0 << "  " + tmp + " \n";
    QTest::newRow("relative path") << "text"
                                   << "rel"
                                   << "" << 4 << "rel";
    QTest::newRow("missing path") << "text"
                                  << "/no/such/file"
                                  << "" << 4 << "/no/such/file";
    QTest::newRow("plain text") << "text"
                                << "hello world"
                                << "" << 4 << "hello world";
    QTest::newRow("empty text") << "text"
                                << ""
                                << "" << -1 << "";
    QTest::newRow("nothing known") << "other"
                                   << "x"
                                   << "" << -1 << "";
}

void TestClipboardManager::recordsByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, payload);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, plain);
    // A relative name that exists in the working folder must still not become a file item.
    QFile(dir->filePath("rel")).open(QIODevice::WriteOnly);
    QDir::setCurrent(dir->path());

    auto* mime = new QMimeData;
    if (kind == "urls") {
        QList<QUrl> urls;
        for (const QString& u : payload.split('|'))
            urls << QUrl(u);
        mime->setUrls(urls);
    } else if (kind == "html") {
        mime->setHtml(payload);
    } else if (kind == "color") {
        mime->setColorData(QColor(payload));
    } else if (kind == "text") {
        mime->setText(payload);
    } else {
        mime->setData("application/x-other", payload.toUtf8());
    }
    if (!text.isEmpty())
        mime->setText(text);
    Copy(mime);

    if (type == -1) {
        QCOMPARE(manager->m_model.rowCount(), 0);
        return;
    }
    CCilpboardListModel& model = manager->m_model;
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.getType(0), type);
    QCOMPARE(model.getPlain(0), plain);
    QCOMPARE(model.getMd5(0), GetMd5(model.getVal(0)));
    if (kind == "text" && type == 0)
        QCOMPARE(model.getVal(0).value<QList<QUrl>>(), QList<QUrl>{QUrl::fromLocalFile(payload.trimmed())});
    if (kind == "text" && type == 3)
        QCOMPARE(model.getVal(0).value<QColor>(), QColor(payload));
    if (type == 4)
        QCOMPARE(model.getVal(0), QVariant(plain));
}

void TestClipboardManager::pictureStoredOnceByMd5()
{
    const QImage img = Picture(Qt::red);
    auto* mime = new QMimeData;
    mime->setImageData(img);
    Copy(mime);
    CopyText("between");
    mime = new QMimeData;
    mime->setImageData(img);
    Copy(mime);

    CCilpboardListModel& model = manager->m_model;
    QTRY_COMPARE(model.getType(0), 2);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.getType(0), 2);
    QCOMPARE(model.getPlain(0), QString("Image"));
    const QString md5 = model.getMd5(0);
    QCOMPARE(md5, GetMd5(QVariant(img)));
    QCOMPARE(model.getVal(0).toString(), md5);
    const QString path = HistoryFolderPath(false) + md5 + ".png";
    QCOMPARE(QImage(path).convertToFormat(img.format()), img);
    QVERIFY(model.isImgExists(md5));
}

void TestClipboardManager::ownWriteIsNotRecorded()
{
    QSignalSpy first_row(manager.data(), &CClipboardManager::sigGotoFirstIndex4Main);
    auto* mime = new QMimeData;
    mime->setText("own");
    MimeMarks::Set(mime, MimeMarks::kFilter);
    OSServices()->GetClipboard()->setMimeData(mime, true);
    QTRY_COMPARE(first_row.count(), 1);
    QCOMPARE(manager->m_model.rowCount(), 0);
    QCOMPARE(mime->property(MimeMarks::kFilter).toString(), QString());
    QCOMPARE(mime->property(MimeMarks::kRoll2Top4Main).toString(), QString());

    manager->onClipboardChanged(QClipboard::Clipboard);
    QCOMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(first_row.count(), 1);
}

void TestClipboardManager::rollToTopMark()
{
    QSignalSpy first_row(manager.data(), &CClipboardManager::sigGotoFirstIndex4Main);
    CClipboardAbstract* clipboard = OSServices()->GetClipboard();
    clipboard->setText("a", true);
    QTRY_COMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(first_row.count(), 1);
    clipboard->setText("a", true);
    QTRY_COMPARE(first_row.count(), 2);

    clipboard->setText("b", false);
    QTRY_COMPARE(manager->m_model.rowCount(), 2);
    QCOMPARE(first_row.count(), 2);
    auto* mime = new QMimeData;
    mime->setText("a");
    clipboard->setMimeData(mime, true);
    QTRY_COMPARE(manager->m_model.getPlain(0), QString("a"));
    QCOMPARE(first_row.count(), 2);
    QCOMPARE(mime->property(MimeMarks::kRoll2Top4Main).toString(), QString("true"));
}

// A copy made from the views offers the HTML and its plain rendering: one rich-text item.
void TestClipboardManager::richTextCopiedByTheProgram()
{
    OSServices()->GetClipboard()->setHtml("<p><b>bold</b> and <i>more</i></p>", false);
    QTRY_COMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(manager->m_model.getType(0), 1);
    QCOMPARE(manager->m_model.getPlain(0), QString("bold and more"));
    QCOMPARE(manager->m_model.getVal(0).toString(), QString("<p><b>bold</b> and <i>more</i></p>"));
}

void TestClipboardManager::repeatMovesRowKeepingFields()
{
    CopyText("first");
    CopyText("second");
    CCilpboardListModel& model = manager->m_model;
    model.updateData(1, true, CCilpboardListModel::PinStatusRole);
    model.updateData(1, 4, CCilpboardListModel::FavNumRole);
    model.updateData(1, "sel", CCilpboardListModel::SelectedRole);
    CopyText("first");
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.getPlain(0), QString("first"));
    QVERIFY(model.isPinned(0));
    QCOMPARE(model.getFav(0), 4);
    QCOMPARE(model.getSelection(0), QString("sel"));
}

void TestClipboardManager::selectionModeIgnored()
{
    QGuiApplication::clipboard()->setText("on the clipboard");
    const int rows = manager->m_model.rowCount();
    manager->m_model.clear();
    manager->onClipboardChanged(QClipboard::Selection);
    manager->onClipboardChanged(QClipboard::FindBuffer);
    QCOMPARE(manager->m_model.rowCount(), 0);
    QCOMPARE(rows, 1);
}

void TestClipboardManager::lengthCap()
{
    for (int i = 0; i < 60; ++i)
        CopyText(QString("item %1").arg(i));
    CCilpboardListModel& model = manager->m_model;
    QCOMPARE(model.rowCount(), 49);
    QCOMPARE(model.getPlain(0), QString("item 59"));

    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::stack_max_item_count, 60);
    for (int i = 60; i < 70; ++i)
        CopyText(QString("item %1").arg(i));
    QCOMPARE(model.rowCount(), 59);
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::stack_max_item_count, 50);
    model.UpdateMaxItemCount(50);
    QCOMPARE(model.rowCount(), 50);
    CopyText("one more");
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(model.getPlain(0), QString("one more"));
}

void TestClipboardManager::settingBelowOneKeepsOneRow_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::newRow("0") << QVariant(0);
    QTest::newRow("negative") << QVariant(-3);
    QTest::newRow("not a number") << QVariant("many");
}

void TestClipboardManager::settingBelowOneKeepsOneRow()
{
    QFETCH(QVariant, setting);
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::stack_max_item_count, setting);
    CopyText("a");
    CopyText("b");
    QCOMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(manager->m_model.getPlain(0), QString("b"));
}

// Another program owns the clipboard: the content arrives through the X server.
void TestClipboardManager::copyFromAnotherProgram()
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-i"});
    QVERIFY(xclip.waitForStarted());
    xclip.write("from xclip");
    xclip.closeWriteChannel();
    QVERIFY(xclip.waitForFinished());
    QTRY_COMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(manager->m_model.getPlain(0), QString("from xclip"));
    QCOMPARE(manager->m_model.getType(0), 4);
}

void TestClipboardManager::bigContentThenQuickCopies_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("plain_start");
    QTest::addColumn<int>("plain_length");

    QByteArray text = "the first line\n";
    while (text.size() < 5000000)
        text += "a line of a long text, with some words in it\n";
    text.truncate(5000000);
    QTest::newRow("text of 5,000,000 characters") << text << QString() << "the first line" << 5000000;
    // Qt's HTML reader takes minutes on this; the copies after it must not wait that long.
    const QByteArray deep = QByteArray("<div>").repeated(100000) + "deep words" + QByteArray("</div>").repeated(100000);
    QTest::newRow("HTML alone, nested 100,000 deep") << deep << "text/html"
                                                     << "deep words" << 10;
}

// A big content is recorded whole, and the copies the user makes right after it
// are each recorded too: nothing holds the program up long enough to miss one.
void TestClipboardManager::bigContentThenQuickCopies()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, target);
    QFETCH(QString, plain_start);
    QFETCH(int, plain_length);
    std::vector<std::unique_ptr<XclipOwner>> owners;
    owners.push_back(StartXclip(content, target));
    QTRY_COMPARE_WITH_TIMEOUT(manager->m_model.rowCount(), 1, 20000);
    QVERIFY(manager->m_model.getPlain(0).startsWith(plain_start));
    QCOMPARE(manager->m_model.getPlain(0).size(), plain_length);
    QCOMPARE(manager->m_model.getVal(0).toString().size(), content.size());

    // A user copying one thing after another, a fifth of a second apart.
    const QStringList copies = {"copy one", "copy two", "copy three"};
    for (const QString& copy : copies) {
        QTest::qWait(200);
        owners.push_back(StartXclip(copy.toUtf8()));
    }
    QTRY_COMPARE(manager->m_model.rowCount(), 4);
    for (int i = 0; i < copies.size(); ++i)
        QCOMPARE(manager->m_model.getPlain(i), copies.at(copies.size() - 1 - i));
}

// A password manager's copy stays on the clipboard for the user to paste, and the
// program keeps nothing of it: no row, no byte in the history file, no log.
void TestClipboardManager::passwordManagerSecretNotRecorded_data()
{
    QTest::addColumn<QByteArray>("hint");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("secret") << QByteArray("secret") << false;
    // Only that exact mark keeps a copy out of the history.
    QTest::newRow("empty hint") << QByteArray("") << true;
    QTest::newRow("Secret") << QByteArray("Secret") << true;
    QTest::newRow("secret and a line break") << QByteArray("secret\n") << true;
    QTest::newRow("a blank before secret") << QByteArray(" secret") << true;
    QTest::newRow("public") << QByteArray("public") << true;
}

void TestClipboardManager::passwordManagerSecretNotRecorded()
{
    QFETCH(QByteArray, hint);
    QFETCH(bool, recorded);
    const QString secret = "pw-7Hq2 the user's secret";
    g_messages.clear();
    g_next_handler = qInstallMessageHandler(RecordMessage);
    QSignalSpy changed(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
    QProcess password_manager;
    password_manager.start(TEST_PROGRAM_DIR "/secretcopy", {secret, QString::fromLatin1(hint)});
    QVERIFY(password_manager.waitForReadyRead(10000));
    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), secret);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"), hint);
    QCOMPARE(manager->m_model.rowCount(), recorded ? 1 : 0);

    const auto xclip = StartXclip("an ordinary copy");
    QTRY_COMPARE(manager->m_model.rowCount(), recorded ? 2 : 1);
    QCOMPARE(manager->m_model.getPlain(0), QString("an ordinary copy"));
    if (recorded)
        QCOMPARE(manager->m_model.getPlain(1), secret);
    manager->save2File();
    qInstallMessageHandler(g_next_handler);
    EndByClosingInput(password_manager);

    const QByteArray saved = ReadFile(HistoryFilePath(false));
    QVERIFY(!saved.isEmpty());
    QByteArray streamed; // as the file stores a text: its length, then UTF-16
    {
        QDataStream stream(&streamed, QIODevice::WriteOnly);
        stream << secret;
    }
    QCOMPARE(saved.contains(streamed.mid(4)), recorded);
    QCOMPARE(g_messages.contains(CClipboardManager::kLogSecretNotRecorded), !recorded);
    if (recorded)
        return;
    QVERIFY(!saved.contains(secret.toUtf8()));
    QVERIFY(!saved.contains(secret.left(8).toUtf8()));
    QVERIFY(!g_messages.join('\n').contains("7Hq2"));
}

void TestClipboardManager::contentFromItem()
{
    QScopedPointer<QMimeData> mime(GetMimeFromCBData(FileRow({"/tmp/a", "/tmp/b c"})));
    QCOMPARE(mime->text(), QString("/tmp/a;/tmp/b c;"));
    QCOMPARE(mime->urls().size(), 2);

    const CBData picture = PictureRow(GetMd5(QString("missing picture")));
    mime.reset(GetMimeFromCBData(picture));
    const QString path = HistoryFolderPath(false) + picture.md5 + ".png";
    QCOMPARE(mime->text(), path);
    QCOMPARE(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(qvariant_cast<QImage>(mime->imageData()).isNull());

    mime.reset(GetMimeFromCBData(HtmlRow("<i>x</i>", "x")));
    QCOMPARE(mime->html(), QString("<i>x</i>"));
    QCOMPARE(mime->text(), QString("x"));
    QVERIFY(mime->property(MimeMarks::kFilter).toString().isEmpty());
}

void TestClipboardManager::pinAndUnpinFromBothLists()
{
    CopyItems(3);
    CCilpboardListModel& history = manager->m_model;
    CCilpboardListModel& pin = manager->m_model_pin;
    manager->pinItem(1);
    QCOMPARE(pin.rowCount(), 1);
    QCOMPARE(pin.getPlain(0), QString("item 1"));
    QVERIFY(history.isPinned(1));
    QVERIFY(!pin.isPinned(0));

    manager->pinItem(1);
    QCOMPARE(pin.rowCount(), 0);
    QVERIFY(!history.isPinned(1));

    manager->pinItem(2);
    manager->pinItem(1);
    manager->pinRmItem(&pin, pin.indexOfMD5(history.getMd5(2)));
    QVERIFY(!history.isPinned(2));
    QVERIFY(history.isPinned(1));
    QCOMPARE(pin.rowCount(), 1);

    manager->pinItem(2);
    QCOMPARE(pin.rowCount(), 2);
    manager->pinRmItem(&history, 2);
    QCOMPARE(pin.rowCount(), 1);
    QVERIFY(!history.isPinned(2));

    history.updateData(0, true, CCilpboardListModel::PinStatusRole);
    QTest::ignoreMessage(QtWarningMsg,
                         LogStartsWith({QString::number(CClipboardManager::kLogPinRmItemNotPinned),
                                        CClipboardManager::kLogPinRmItemFunction, "false", "0"}));
    manager->pinRmItem(&history, 0);
    QVERIFY(!history.isPinned(0));
}

void TestClipboardManager::deleteAllPinsClearsPinMarks()
{
    CopyItems(4);
    CCilpboardListModel& history = manager->m_model;
    CCilpboardListModel& pin = manager->m_model_pin;
    manager->pinItem(1);
    manager->pinItem(3);
    manager->setIndexFavor(0);
    QVERIFY(history.isPinned(1) && history.isPinned(3));

    pin.resetModelData();
    QCOMPARE(pin.rowCount(), 0);
    for (int i = 0; i < history.rowCount(); ++i)
        QVERIFY2(!history.isPinned(i), qPrintable(history.getPlain(i)));

    // Pinning works as before afterwards, and clearing the history leaves the pins alone.
    manager->pinItem(2);
    QVERIFY(history.isPinned(2));
    history.resetModelData();
    QCOMPARE(pin.rowCount(), 1);
}

void TestClipboardManager::badIndicesChangeNothing()
{
    CopyItems(2);
    manager->pinItem(0);
    CCilpboardListModel& history = manager->m_model;
    CCilpboardListModel& pin = manager->m_model_pin;
    QSignalSpy written(QGuiApplication::clipboard(), &QClipboard::changed);
    for (int index : {-1, 2, 99}) {
        QTest::ignoreMessage(QtWarningMsg,
                             LogStartsWith({QString::number(CClipboardManager::kLogPinItemBadRow),
                                            CClipboardManager::kLogPinItemFunction}));
        manager->pinItem(index);
        manager->pinRmItem(&pin, index);
        manager->pinRmItem(&history, index);
        manager->copyPinItem2Main(index);
        manager->setIndexFavor(index);
        manager->copyRemoteItem2Main(&history, index);
    }
    manager->pinRmItem(nullptr, 0);
    QTest::ignoreMessage(QtWarningMsg,
                         LogStartsWith({QString::number(CClipboardManager::kLogCopyRemoteNoModel),
                                        CClipboardManager::kLogCopyRemoteFunction}));
    manager->copyRemoteItem2Main(nullptr, 0);
    QCOMPARE(history.rowCount(), 2);
    QCOMPARE(pin.rowCount(), 1);
    QVERIFY(history.isPinned(0));
    QCOMPARE(pin.getFav(0), -1);
    QCOMPARE(written.count(), 0);
}

void TestClipboardManager::favouriteNumbering()
{
    CopyItems(11);
    for (int i = 10; i >= 0; --i)
        manager->pinItem(i);
    CCilpboardListModel& pin = manager->m_model_pin;
    QCOMPARE(pin.getPlain(0), QString("item 0"));
    manager->setIndexFavor(4);
    manager->setIndexFavor(3);
    QCOMPARE(pin.getPlain(0), QString("item 4"));
    QCOMPARE(pin.getFav(0), 1);
    QCOMPARE(pin.getPlain(1), QString("item 2"));
    QCOMPARE(pin.getFav(1), 2);

    manager->setIndexFavor(0);
    QCOMPARE(pin.getFav(0), 1);
    QCOMPARE(pin.getPlain(0), QString("item 2"));
    QCOMPARE(pin.property("last_favor_num").toInt(), 1);

    QSignalSpy toast(manager.data(), &CClipboardManager::sigShowToast4Main);
    while (pin.property("last_favor_num").toInt() < 9)
        manager->setIndexFavor(pin.rowCount() - 1);
    QCOMPARE(toast.count(), 0);
    manager->setIndexFavor(pin.rowCount() - 1);
    QCOMPARE(toast.count(), 1);
    QCOMPARE(toast.at(0).at(0).toString(), QString("You may have 9 favorite items at max."));
    QCOMPARE(pin.getFav(pin.rowCount() - 1), -1);

    // From the pin list the favourites are renumbered; from the history a gap stays.
    manager->pinRmItem(&pin, 1);
    QCOMPARE(pin.property("last_favor_num").toInt(), 8);
    QCOMPARE(pin.getFav(1), 2);
    const int history_row = manager->m_model.indexOfMD5(pin.getMd5(2));
    manager->pinRmItem(&manager->m_model, history_row);
    QCOMPARE(pin.getFav(1), 2);
    QCOMPARE(pin.getFav(2), 4);
    manager->setIndexFavor(0);
    QCOMPARE(pin.getFav(0), 1);
    QCOMPARE(pin.getFav(2), 3);
}

void TestClipboardManager::pinnedFavouriteNumberStaysWithinNine_data()
{
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("onceOneIsFree");
    QTest::newRow("a number in use") << 3 << 9;
    QTest::newRow("past nine") << 10 << 9;
    QTest::newRow("zero") << 0 << -1;
    QTest::newRow("negative") << -5 << -1;
}

void TestClipboardManager::pinnedFavouriteNumberStaysWithinNine()
{
    QFETCH(int, copied);
    QFETCH(int, onceOneIsFree);
    CopyItems(11);
    for (int i = 0; i < 10; ++i)
        manager->pinItem(i);
    CCilpboardListModel& pin = manager->m_model_pin;
    for (int i = 0; i < 9; ++i)
        manager->setIndexFavor(pin.rowCount() - 1);
    QCOMPARE(pin.property("last_favor_num").toInt(), 9);
    // Row 10 of the history came back from the pin list or a peer with a favourite number.
    CCilpboardListModel& history = manager->m_model;
    history.updateData(10, copied, CCilpboardListModel::FavNumRole);
    manager->pinItem(10);
    QCOMPARE(pin.getFav(pin.indexOfMD5(history.getMd5(10))), -1);
    QCOMPARE(pin.property("last_favor_num").toInt(), 9);

    manager->pinRmItem(&pin, 0);
    manager->pinItem(10);
    manager->pinItem(10);
    QCOMPARE(pin.getFav(pin.indexOfMD5(history.getMd5(10))), onceOneIsFree);
    QCOMPARE(pin.property("last_favor_num").toInt(), onceOneIsFree == -1 ? 8 : 9);
}

void TestClipboardManager::copyPinItem2Main()
{
    CopyItems(3);
    manager->pinItem(0);
    manager->pinItem(2);
    CCilpboardListModel& history = manager->m_model;
    CCilpboardListModel& pin = manager->m_model_pin;
    QSignalSpy written(QGuiApplication::clipboard(), &QClipboard::changed);
    manager->copyPinItem2Main(pin.indexOfMD5(history.getMd5(0)));
    QCOMPARE(written.count(), 0);

    manager->copyPinItem2Main(pin.indexOfMD5(history.getMd5(2)));
    QCOMPARE(history.getPlain(0), QString("item 2"));
    QCOMPARE(history.rowCount(), 3);

    pin.updateData(pin.indexOfMD5(GetMd5(QString("item 2"))), "kept", CCilpboardListModel::SelectedRole);
    history.removeAt(0);
    QSignalSpy first_row(manager.data(), &CClipboardManager::sigGotoFirstIndex4Main);
    manager->copyPinItem2Main(pin.indexOfMD5(GetMd5(QString("item 2"))));
    QTRY_COMPARE(first_row.count(), 1);
    QCOMPARE(history.rowCount(), 3);
    QCOMPARE(history.getPlain(0), QString("item 2"));
    QVERIFY(history.isPinned(0));
    QCOMPARE(history.getSelection(0), QString("kept"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("item 2"));
}

void TestClipboardManager::syncModel2Clipboard()
{
    QSignalSpy written(QGuiApplication::clipboard(), &QClipboard::changed);
    manager->syncModel2Clipboard();
    QCOMPARE(written.count(), 0);
    CopyItems(2);
    QGuiApplication::clipboard()->clear();
    manager->syncModel2Clipboard();
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("item 0"));
    QCoreApplication::processEvents();
    QCOMPARE(manager->m_model.rowCount(), 2);
}

void TestClipboardManager::save2FileRemovesUnusedFiles()
{
    const QString folder = HistoryFolderPath(false);
    CopyPicture(Qt::red);
    CopyPicture(Qt::green);
    CopyPicture(Qt::blue);
    const QString red = manager->m_model.getMd5(2);
    const QString green = manager->m_model.getMd5(1);
    const QString blue = manager->m_model.getMd5(0);
    manager->pinItem(1);
    manager->m_model.removeAt(2);
    manager->m_model.removeAt(1);
    QFile(folder + "foreign.txt").open(QIODevice::WriteOnly);

    manager->save2File();
    QVERIFY(QFile::exists(HistoryFilePath(false)));
    QVERIFY(QFile::exists(HistoryFilePath(true)));
    QVERIFY(QFile::exists(folder + blue + ".png"));
    QVERIFY(QFile::exists(folder + green + ".png"));
    QVERIFY(!QFile::exists(folder + red + ".png"));
    QVERIFY(!QFile::exists(folder + "foreign.txt"));

    // While an unreadable history or pin list is kept, so are the pictures it may name.
    manager->pinItem(0);
    manager->pinItem(0);
    manager->m_model.removeAt(0);
    for (bool pin : {false, true}) {
        const QString kept = HistoryFolderPath(pin) + "history.unreadable-1";
        QVERIFY(QFile(kept).open(QIODevice::WriteOnly));
        manager->save2File();
        QVERIFY(QFile::exists(folder + blue + ".png"));
        QVERIFY(QFile::remove(kept));
    }
    manager->save2File();
    QVERIFY(!QFile::exists(folder + blue + ".png"));
}

// A quit on a full disk leaves the last whole history file, which still names the
// pictures of rows removed since: they stay until a save gets through.
void TestClipboardManager::picturesOfAnUnsavedHistoryStay()
{
    const QString folder = HistoryFolderPath(false);
    SmallDisk disk(folder);
    SKIP_WITHOUT_SMALL_DISK(disk);
    const QString red = CopyPicture(Qt::red) + ".png";
    const QString green = CopyPicture(Qt::green) + ".png";
    manager->save2File();
    const QByteArray whole = ReadFile(HistoryFilePath(false));

    QVERIFY(disk.Fill());
    manager->m_model.removeAt(1);
    manager->save2File();
    QCOMPARE(ReadFile(HistoryFilePath(false)), whole);
    QVERIFY(QFile::exists(folder + red));

    QVERIFY(disk.Free());
    manager->save2File();
    QVERIFY(!QFile::exists(folder + red));
    QVERIFY(QFile::exists(folder + green));
}

void TestClipboardManager::picturesOfAnUnreadableHistorySpared_data()
{
    QTest::addColumn<bool>("pin");
    QTest::addColumn<bool>("listed"); // false: put aside by an earlier version, without a list
    QTest::addColumn<bool>("full_disk"); // the disk is full when the file is put aside
    QTest::newRow("history") << false << true << false;
    QTest::newRow("pin list") << true << true << false;
    QTest::newRow("history put aside without a list") << false << false << false;
    QTest::newRow("history put aside on a full disk") << false << true << true;
}

// The pictures there were when a damaged file was put aside stay, as its items may
// name them; pictures that came later and went out of use go as usual.
void TestClipboardManager::picturesOfAnUnreadableHistorySpared()
{
    QFETCH(bool, pin);
    QFETCH(bool, listed);
    QFETCH(bool, full_disk);
    const QString folder = HistoryFolderPath(false);
    QScopedPointer<SmallDisk> disk;
    if (full_disk) {
        disk.reset(new SmallDisk(folder));
        SKIP_WITHOUT_SMALL_DISK(*disk);
    }
    const QStringList before{CopyPicture(Qt::red) + ".png", CopyPicture(Qt::green) + ".png"};
    manager->pinItem(0);
    manager->save2File();

    QVERIFY(WriteFile(HistoryFilePath(pin), "not a history"));
    manager->m_model.clear();
    manager->m_model_pin.clear();
    if (full_disk)
        QVERIFY(disk->Fill());
    manager->restoreFromFile();
    manager->FinishRestore();
    manager->FinishPendingRecords();
    const QString kept_folder = HistoryFolderPath(pin);
    const QStringList kept = QDir(kept_folder).entryList({"history.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    const QString list = kept_folder + "." + kept.first() + ".pictures";
    if (!listed)
        QVERIFY(QFile::remove(list));
    manager->m_model.clear();
    manager->m_model_pin.clear();
    if (full_disk) {
        // No list can be written, and none is left half-written; no picture goes.
        QVERIFY(!QFile::exists(list));
        manager->save2File();
        QVERIFY(!QFile::exists(list));
        for (const QString& picture : before)
            QVERIFY2(QFile::exists(folder + picture), qPrintable(picture));
        QVERIFY(disk->Free());
    }
    manager->save2File();

    const QString later = CopyPicture(Qt::blue) + ".png";
    const QString used = CopyPicture(Qt::yellow) + ".png";
    manager->m_model.removeAt(1);
    manager->save2File();
    for (const QString& picture : before)
        QVERIFY2(QFile::exists(folder + picture), qPrintable(picture));
    QVERIFY(QFile::exists(folder + used));
    QVERIFY(!QFile::exists(folder + later));

    // Once the user has dealt with the file, its pictures go like any others.
    QVERIFY(QFile::remove(kept_folder + kept.first()));
    manager->save2File();
    for (const QString& picture : before)
        QVERIFY2(!QFile::exists(folder + picture), qPrintable(picture));
    QVERIFY(QFile::exists(folder + used));
    QCOMPARE(QDir(kept_folder).entryList({"*unreadable*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestClipboardManager::restoreMarksPinnedRows()
{
    CopyItems(4);
    manager->pinItem(1);
    manager->pinItem(3);
    manager->setIndexFavor(0);
    manager->save2File();
    QGuiApplication::clipboard()->setText("on the clipboard now");

    manager.reset();
    manager.reset(new CClipboardManager);
    manager->restoreFromFile();
    QTRY_VERIFY(!manager->IsRestoring());
    CCilpboardListModel& history = manager->m_model;
    QCOMPARE(history.rowCount(), 5);
    QCOMPARE(history.getPlain(0), QString("on the clipboard now"));
    QVector<bool> pinned;
    for (int i = 0; i < history.rowCount(); ++i)
        pinned << history.isPinned(i);
    QCOMPARE(pinned, (QVector<bool>{false, false, true, false, true}));
    QCOMPARE(manager->m_model_pin.rowCount(), 2);
    QCOMPARE(manager->m_model_pin.getFav(0), 1);
}

// A long history is read on a worker: copies made meanwhile wait, and once the rows
// are there they go on top in the order they were made, above the content the
// clipboard held when the restore began.
void TestClipboardManager::copiesDuringALongRestoreGoOnTop()
{
    CSingleton<CSettingsHelper>::Instance().setIni(SettingsKey::stack_max_item_count, 1000);
    QStringList stored;
    for (int i = 0; i < 128; ++i)
        stored << QString("stored %1 ").arg(i) + QString(256 * 1024, QChar('a' + i % 26));
    std::unique_ptr<XclipOwner> at_start;
    std::vector<std::unique_ptr<XclipOwner>> copies;

    // On a busy machine the file may be read before the first copy arrives: that
    // proves nothing, and the restore is made again.
    bool first_copy_while_restoring = false;
    for (int attempt = 0; attempt < 8 && !first_copy_while_restoring; ++attempt) {
        at_start = StartXclip("on the clipboard at the start");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("on the clipboard at the start"));
        copies.clear();
        manager->FinishPendingRecords();
        manager->m_model.clear();
        WriteListFile(HistoryFilePath(false), TextRows(stored));
        manager->restoreFromFile();
        for (int i = 1; i <= 3; ++i) {
            const QString text = QString("copied while restoring %1").arg(i);
            QSignalSpy changed(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
            copies.push_back(StartXclip(text.toUtf8()));
            QVERIFY(copies.back()->WaitRead());
            QTRY_VERIFY(changed.count() > 0);
            // The first copy comes before the file is read; the later ones may come after.
            if (i == 1)
                first_copy_while_restoring = manager->IsRestoring();
            if (manager->IsRestoring())
                QCOMPARE(manager->m_model.rowCount(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!manager->IsRestoring(), 30000);
    }
    QVERIFY2(first_copy_while_restoring, "the restore ended before the first copy each time: make the history longer");

    QTRY_COMPARE(manager->m_model.rowCount(), stored.size() + 4);
    QStringList top;
    for (int row = 0; row < 4; ++row)
        top << manager->m_model.getPlain(row);
    QCOMPARE(top,
             (QStringList{"copied while restoring 3", "copied while restoring 2", "copied while restoring 1",
                          "on the clipboard at the start"}));
    for (int i = 0; i < stored.size(); ++i)
        QCOMPARE(manager->m_model.getPlain(i + 4), stored.at(i));
}

void TestClipboardManager::copyRemoteItem2Main()
{
    const QImage img = Picture(Qt::yellow);
    const QString md5 = GetMd5(QVariant(img));
    const QString peer_file = GetPeerFolderPath("10.0.0.7") + md5 + ".png";
    QVERIFY(img.save(peer_file, "PNG"));
    CCilpboardListModel peer;
    peer.setLocal(false);
    peer.setIp("10.0.0.7");
    const CBData d = PictureRow(md5);
    peer.prepend(d);
    CBData bad = d;
    bad.md5 = "../../evil";
    peer.prepend(bad);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(LogText(
                             {CClipboardManager::kLogCopyRemoteFunction, CClipboardManager::kLogNoValidIdentity}))));
    manager->copyRemoteItem2Main(&peer, 0);
    QCOMPARE(manager->m_model.rowCount(), 0);

    QSignalSpy first_row(manager.data(), &CClipboardManager::sigGotoFirstIndex4Main);
    manager->copyRemoteItem2Main(&peer, 1);
    const QString cached = HistoryFolderPath(false) + md5 + ".png";
    QVERIFY(QFile::exists(cached));
    QCOMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(manager->m_model.getMd5(0), md5);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(mime->text(), QUrl::fromLocalFile(peer_file).toString());
    QCOMPARE(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(peer_file)});
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).convertToFormat(img.format()), img);
    QTRY_COMPARE(first_row.count(), 1);
    QCOMPARE(manager->m_model.rowCount(), 1);

    CopyText("newer");
    manager->copyRemoteItem2Main(&peer, 1);
    QCOMPARE(manager->m_model.rowCount(), 2);
    QCOMPARE(manager->m_model.getMd5(0), md5);
}

// A picture is encoded away from the GUI thread; what is copied after it still
// lands above it, and its roll-to-top mark acts once it is recorded.
void TestClipboardManager::picturesKeepTheOrderOfCopies()
{
    QSignalSpy first_row(manager.data(), &CClipboardManager::sigGotoFirstIndex4Main);
    const QImage big = Noise(1600, 1200);
    OSServices()->GetClipboard()->setImg(big, true);
    CopyText("copied right after");
    OSServices()->GetClipboard()->setImg(big, false);
    CCilpboardListModel& model = manager->m_model;
    QTRY_COMPARE(model.rowCount(), 2);
    QTRY_COMPARE(model.getType(0), 2);
    QCOMPARE(model.getPlain(1), QString("copied right after"));
    QCOMPARE(model.getMd5(0), GetMd5(QVariant(big)));
    QCOMPARE(first_row.count(), 1);

    OSServices()->GetClipboard()->setImg(Picture(Qt::cyan), false);
    CopyText("last");
    QTRY_COMPARE(model.rowCount(), 4);
    QCOMPARE(model.getPlain(0), QString("last"));
    QCOMPARE(model.getType(1), 2);
    QCOMPARE(model.getMd5(2), GetMd5(QVariant(big)));
}

void TestClipboardManager::pictureBeingEncodedIsSaved()
{
    const QImage big = Noise(2000, 1500);
    CopyText("before");
    OSServices()->GetClipboard()->setImg(big, false);
    manager->save2File();

    CCilpboardListModel restored;
    QVERIFY(restored.RestoreFromFile(HistoryFilePath(false)));
    QCOMPARE(restored.rowCount(), 2);
    QCOMPARE(restored.getMd5(0), GetMd5(QVariant(big)));
    QVERIFY(restored.isImgExists(restored.getMd5(0)));
}

// Another program offers PNG bytes: the item is the picture Qt would decode from them.
void TestClipboardManager::pictureFromAnotherProgram()
{
    const QString path = dir->filePath("offered.png");
    QVERIFY(Picture(Qt::magenta).save(path, "PNG"));
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", path});
    QVERIFY(xclip.waitForFinished());
    QTRY_COMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(manager->m_model.getType(0), 2);
    QCOMPARE(manager->m_model.getMd5(0), GetMd5(QVariant(QImage(path))));
    QVERIFY(manager->m_model.isImgExists(manager->m_model.getMd5(0)));
}

// The history and the pictures are the user's own: an existing cache folder is
// tightened and the list folders are made private whatever the umask.
void TestClipboardManager::cacheFoldersArePrivate()
{
    manager.reset();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString history = HistoryFolderPath(false);
    const QString pins = HistoryFolderPath(true);
    QVERIFY(QDir(pins).removeRecursively());
    QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(history).constData(), 0755) == 0);
    const mode_t umask = ::umask(022);
    manager.reset(new CClipboardManager);
    ::umask(umask);
    for (const QString& path : {cache, history, pins}) {
        struct stat st;
        QVERIFY2(::stat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
        QCOMPARE(int(st.st_mode & 07777), 0700);
    }
}

// PNG bytes that don't decode are no picture: no row and a warning; what is
// copied next is recorded as usual.
void TestClipboardManager::corruptPictureFromAnotherProgram()
{
    const QString path = dir->filePath("broken.png");
    QVERIFY(WriteFile(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, '\xab')));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(CClipboardManager::kLogPictureNotDecoded)));
    QSignalSpy changed(OSServices()->GetClipboard(), &CClipboardAbstract::changed);
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", path});
    QVERIFY(xclip.waitForFinished());
    QVERIFY(changed.count() > 0 || changed.wait());

    // Records keep the order of copies: once the text is in, the picture was dealt with.
    CopyText("after the broken picture");
    QTRY_COMPARE(manager->m_model.getPlain(0), QString("after the broken picture"));
    QCOMPARE(manager->m_model.rowCount(), 1);
}

QTEST_MAIN(TestClipboardManager)
#include "foundation/settingskeys.h"
#include "tst_cclipboardmanager.moc"
