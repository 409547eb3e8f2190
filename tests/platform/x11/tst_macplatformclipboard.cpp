#include "clipboard/cclipboardmanager.h"
#include "clipboard/mimemarks.h"
#include "platform/x11/cosmac.h"
#include "platform/x11/cx11changecounter.h"
#include "platform/x11/macplatformclipboard.h"
#include "platform/x11/mactimer.h"
#include "support/scopedosservices.h"
#include "x11tools.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(QClipboard::Mode)

class TestMacPlatformClipboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<QClipboard::Mode>(); }
    void externalWriteIsOneChange();
    void primarySelectionIsNoChange();
    void ownWriteIsSeenOnceWithItsMarks();
    void ownerExitIsNoChange();
    void severalWritesBetweenPollsAreOneChange();
    void quickCopiesAreEachRecorded();
    void lookingFindsOtherProgramsCopiesAlone();
    void timerRunsOnlyWhenStarted();

private:
    // Waits out several polls: proves that no late second signal comes.
    static void noLateSignal() { QTest::qWait(900); }
};

void TestMacPlatformClipboard::externalWriteIsOneChange()
{
    MacPlatformClipboard clipboard;
    QSignalSpy spy(&clipboard, &CClipboardAbstract::changed);

    auto xclip = StartXclip("from another program");
    QVERIFY(xclip);
    QVERIFY(spy.wait(5000));
    noLateSignal();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QClipboard::Mode>(), QClipboard::Clipboard);
    QCOMPARE(clipboard.mimeData()->text(), QString("from another program"));
    StopProcess(xclip.get());
}

void TestMacPlatformClipboard::primarySelectionIsNoChange()
{
    MacPlatformClipboard clipboard;
    QSignalSpy spy(&clipboard, &CClipboardAbstract::changed);

    auto xclip = StartXclip("selected text", QString(), "primary");
    QVERIFY(xclip);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QString("selected text"));
    noLateSignal();
    QCOMPARE(spy.count(), 0);
    StopProcess(xclip.get());
}

void TestMacPlatformClipboard::ownWriteIsSeenOnceWithItsMarks()
{
    MacPlatformClipboard clipboard;
    QSignalSpy spy(&clipboard, &CClipboardAbstract::changed);

    auto* mime = new QMimeData;
    mime->setText("our own");
    MimeMarks::Set(mime, MimeMarks::kFilter);
    clipboard.setMimeData(mime, true);
    QVERIFY(spy.wait(5000));
    noLateSignal();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(clipboard.mimeData(), mime);
    QCOMPARE(clipboard.mimeData()->property(MimeMarks::kFilter).toString(), QString("true"));
    QCOMPARE(clipboard.mimeData()->property(MimeMarks::kRoll2Top4Main).toString(), QString("true"));
    QCOMPARE(ReadSelection(), QString("our own"));
}

void TestMacPlatformClipboard::ownerExitIsNoChange()
{
    MacPlatformClipboard clipboard;
    QSignalSpy spy(&clipboard, &CClipboardAbstract::changed);
    auto xclip = StartXclip("short lived");
    QVERIFY(xclip);
    QVERIFY(spy.wait(5000));
    // A late second report of this copy must not be taken for one of the owner's exit.
    noLateSignal();
    spy.clear();

    StopProcess(xclip.get());
    QTRY_VERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
    noLateSignal();
    QCOMPARE(spy.count(), 0);
}

void TestMacPlatformClipboard::severalWritesBetweenPollsAreOneChange()
{
    MacPlatformClipboard clipboard;
    QSignalSpy spy(&clipboard, &CClipboardAbstract::changed);

    // No event loop runs between the writes, so no poll can fall between them.
    clipboard.setText("first", false);
    clipboard.setText("second", false);
    clipboard.setText("third", false);
    QVERIFY(spy.wait(5000));
    noLateSignal();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(clipboard.mimeData()->text(), QString("third"));
}

// Copies closer together than the poll interval are each a row of the history.
void TestMacPlatformClipboard::quickCopiesAreEachRecorded()
{
    COSMac os;
    ScopedOSServices services(&os);
    CClipboardManager manager;
    const int before = manager.m_model.rowCount();

    const QStringList texts{"quick 1", "quick 2", "quick 3", "quick 4", "quick 5"};
    std::vector<std::unique_ptr<QProcess>> owners;
    for (const QString& text : texts) {
        owners.push_back(StartXclip(text.toUtf8()));
        QVERIFY(owners.back());
        // The next copy comes 40 ms after this one is on the clipboard, however
        // long the program took to start.
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == text; }, 5000));
        QTest::qWait(40);
    }
    QTRY_COMPARE(manager.m_model.getPlain(0), texts.last());
    noLateSignal();
    QCOMPARE(manager.m_model.rowCount(), before + texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(manager.m_model.getPlain(i), texts.at(texts.size() - 1 - i));
    for (auto& owner : owners)
        StopProcess(owner.get());
}

// An X server without XFixes announces no new owner, and Qt then tells of no
// other program's copy: the looks of the poll must find those alone, and only those.
void TestMacPlatformClipboard::lookingFindsOtherProgramsCopiesAlone()
{
    CX11ChangeCounter counter;
    const QSignalBlocker unannounced(QGuiApplication::clipboard());
    const qint64 start = counter.count();

    auto first = StartXclip("copied elsewhere");
    QVERIFY(first);
    QTRY_COMPARE(ReadSelection(), QString("copied elsewhere"));
    counter.lookForNewOwner();
    QCOMPARE(counter.count(), start + 1);
    counter.lookForNewOwner();
    QCOMPARE(counter.count(), start + 1);

    auto second = StartXclip("copied elsewhere again");
    QVERIFY(second);
    QTRY_COMPARE(ReadSelection(), QString("copied elsewhere again"));
    counter.lookForNewOwner();
    QCOMPARE(counter.count(), start + 2);

    // The owner exits: the clipboard falls empty, no new content.
    StopProcess(second.get());
    QTRY_COMPARE(ReadSelection(), QString());
    counter.lookForNewOwner();
    QCOMPARE(counter.count(), start + 2);

    // Our own write is counted where Qt reports it, never by a look.
    QGuiApplication::clipboard()->setText("our own");
    QTRY_COMPARE(ReadSelection(), QString("our own"));
    counter.lookForNewOwner();
    QCOMPARE(counter.count(), start + 2);
    StopProcess(first.get());
}

void TestMacPlatformClipboard::timerRunsOnlyWhenStarted()
{
    MacTimer timer;
    QSignalSpy spy(&timer, &MacTimer::timeout);
    timer.setInterval(20);
    timer.restart();
    QVERIFY(!spy.wait(200));

    timer.start();
    QVERIFY(spy.wait(2000));
    timer.setInterval(30);
    spy.clear();
    QVERIFY(spy.wait(2000));

    timer.stop();
    spy.clear();
    QVERIFY(!spy.wait(200));
    QVERIFY(!timer.isSingleShot());
}

QTEST_MAIN(TestMacPlatformClipboard)
#include "tst_macplatformclipboard.moc"
