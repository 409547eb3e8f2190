#include "clipboard/cclipboardabstract.h"
#include "clipboard/cclipboardmanager.h"
#include "foundation/common.h"
#include "foundation/csettingshelper.h"
#include "foundation/csingleton.h"
#include "qmlbridge/cqmlhelper.h"
#include "support/cfakeos.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    void repeatMovesRowKeepingFields();
    void selectionModeIgnored();
    void lengthCap();
    void settingBelowOneKeepsOneRow_data();
    void settingBelowOneKeepsOneRow();
    void copyFromAnotherProgram();

private:
    QScopedPointer<CFakeOS> os;
    QScopedPointer<CClipboardManager> manager;
    QScopedPointer<QTemporaryDir> dir;
};

void TestClipboardManager::init()
{
    CSingleton<CSettingsHelper>::Instance().setIni("stack_max_item_count", 50);
    os.reset(new CFakeOS);
    manager.reset(new CClipboardManager);
    dir.reset(new QTemporaryDir);
}

void TestClipboardManager::cleanup()
{
    manager.reset();
    os.reset();
}

void TestClipboardManager::recordsByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("plain");

    const QString tmp = QDir::tempPath();
    QTest::newRow("file urls") << "urls" << "file:///tmp/a b|file:///tmp/c%25d" << "" << 0 << "/tmp/a b, /tmp/c%d";
    QTest::newRow("web link") << "urls" << "https://example.org/x|file:///tmp/a" << "https://example.org/x" << 4
                              << "https://example.org/x";
    QTest::newRow("html") << "html" << "<b>bold</b>" << "bold" << 1 << "bold";
    QTest::newRow("html without text") << "html" << "<b>bold</b>" << "" << -1 << "";
    QTest::newRow("colour data") << "color" << "#00ff00" << "green" << 3 << "green";
    QTest::newRow("colour text") << "text" << "#a0b0c0" << "" << 3 << "#a0b0c0";
    QTest::newRow("absolute path with blanks") << "text" << "  " + tmp + " \n" << "" << 0 << "  " + tmp + " \n";
    QTest::newRow("relative path") << "text" << "rel" << "" << 4 << "rel";
    QTest::newRow("missing path") << "text" << "/no/such/file" << "" << 4 << "/no/such/file";
    QTest::newRow("plain text") << "text" << "hello world" << "" << 4 << "hello world";
    QTest::newRow("empty text") << "text" << "" << "" << -1 << "";
    QTest::newRow("nothing known") << "other" << "x" << "" << -1 << "";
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
    QSignalSpy first_row(&CSingleton<CQmlHelper>::Instance(), &CQmlHelper::sigGotoFirstIndex4Main);
    auto* mime = new QMimeData;
    mime->setText("own");
    mime->setProperty("_internal_filter_", QVariant(QString("true")));
    OSServices()->GetClipboard()->setMimeData(mime, true);
    QTRY_COMPARE(first_row.count(), 1);
    QCOMPARE(manager->m_model.rowCount(), 0);
    QCOMPARE(mime->property("_internal_filter_").toString(), QString());
    QCOMPARE(mime->property("_internal_roll2top4main_").toString(), QString());

    manager->onClipboardChanged(QClipboard::Clipboard);
    QCOMPARE(manager->m_model.rowCount(), 1);
    QCOMPARE(first_row.count(), 1);
}

void TestClipboardManager::rollToTopMark()
{
    QSignalSpy first_row(&CSingleton<CQmlHelper>::Instance(), &CQmlHelper::sigGotoFirstIndex4Main);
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
    QCOMPARE(mime->property("_internal_roll2top4main_").toString(), QString("true"));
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

    CSingleton<CSettingsHelper>::Instance().setIni("stack_max_item_count", 60);
    for (int i = 60; i < 70; ++i)
        CopyText(QString("item %1").arg(i));
    QCOMPARE(model.rowCount(), 59);
    CSingleton<CSettingsHelper>::Instance().setIni("stack_max_item_count", 50);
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
    CSingleton<CSettingsHelper>::Instance().setIni("stack_max_item_count", setting);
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

QTEST_MAIN(TestClipboardManager)
#include "tst_cclipboardmanager.moc"
