/*
 * Runs the program with Chinese chosen and checks that its dialogs, the host switcher and a
 * picture's row show only Chinese text. initTestCase sets the language and an empty local
 * password, then loads the translation. init clears recorded toasts and shows a fresh window with
 * two rows before each slot. Each check collects the visible texts of a dialog or item with
 * CollectTexts and filters them with IsChinese. QtTest runs the slots in declaration order, so
 * downloadAndHosts depends on the host that connection() leaves connected, and cleanupTestCase
 * fails the run if the program logged any warning.
 */
#include "app/translation_ini.h"
#include "dialogdriver.h"
#include "foundation/csettingshelper.h"
#include "support/app/textrows.h"
#include "support/dataSync/syncpeerprocess.h"

#include <QDir>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// Texts that are no words of a language: key names as the platform writes them,
// addresses, this machine's name, the rate unit, the language list, where each
// language is named in its own words, and names: the program's and its social
// media handle.
bool IsLanguageFree(const QString& text)
{
    // The whole text must be built only from key names, single capitals, F-keys, separators and
    // plus signs: "Ctrl+Shift+C" matches, but "Ctrl+Copy" fails at "opy".
    static const QRegularExpression keys(
        "^(Ctrl|Shift|Alt|Meta|Space|Left|Right|Up|Down|Enter|Return|[A-Z]|F\\d+|[,/ ]|\\+)+$");
    static const QRegularExpression address("^\\d+\\.\\d+\\.\\d+\\.\\d+$");
    static const QRegularExpression handle("^@\\w+$");
    return keys.match(text).hasMatch() || address.match(text).hasMatch() || text == QSysInfo::machineHostName()
        || text == "English" || text == "Varnekit" || handle.match(text).hasMatch();
}

// A text passes if it holds any Han character, holds no Latin letter at all (as "42%" does), or is
// language-free: "确定" passes and "OK" fails.
bool IsChinese(const QString& text)
{
    static const QRegularExpression words("[A-Za-z]");
    static const QRegularExpression han("\\p{Han}");
    return han.match(text).hasMatch() || !words.match(text).hasMatch() || IsLanguageFree(text);
}

// The texts a user sees in an item and what it holds: texts, placeholders, tool
// tips, combo box entries.
void CollectTexts(QObject* object, QStringList* texts)
{
    // A hidden item is skipped together with its whole subtree; objects that are not items are
    // always walked.
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item && !item->isVisible())
        return;
    for (const char* property : {"text", "placeholderText", "tooltip_str", "title", "displayText"}) {
        const QVariant value = object->property(property);
        // Missing properties give an invalid QVariant and are skipped, as are non-string and empty
        // values.
        if (value.type() == QVariant::String && !value.toString().isEmpty())
            *texts << value.toString();
    }
    const QVariant entries = object->property("model");
    // A combo box's entries count only when its model is a string list; other model types are
    // ignored.
    if (object->inherits("QQuickComboBox") && entries.type() == QVariant::StringList)
        *texts << entries.toStringList();
    // A Quick item's visual children need not be its QObject children, so both lists are merged
    // without duplicates to reach every drawn item.
    QList<QObject*> children = object->children();
    if (item) {
        for (QQuickItem* child : item->childItems()) {
            if (!children.contains(child))
                children << child;
        }
    }
    for (QObject* child : qAsConst(children))
        CollectTexts(child, texts);
}

} // namespace

// With Chinese chosen, every text of the Settings, Connection and About dialogs,
// the key map, the download dialog, the host switcher and a picture's row is Chinese.
class TestSettingsChinese : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void settings();
    void connection();
    void downloadAndHosts();
    void aboutAndPictureRow();

private:
    // The texts of the open dialog of a loader that are not Chinese.
    QStringList NotChinese(const QString& loader);

    DialogDriver m;
    // Listens where the Connection dialog dials; connected from connection() on.
    std::unique_ptr<SyncPeer> m_peer;
};

void TestSettingsChinese::initTestCase()
{
    // The lambda changes settings through the helper, and its QVERIFY fails the run if the
    // translation cannot be updated.
    QVERIFY(m.app.Start([](CSettingsHelper& settings) {
        settings.setIni(SettingsKey::app_i18n, "zh_CN");
        settings.setIni(SettingsKey::connect_local_pwd, "");
        QVERIFY(Translation_Ini::UpdateTranslation());
    }));
    // Recording starts before any slot runs, so ToastShown can see toasts raised in every test.
    m.RecordToasts();
}

void TestSettingsChinese::init()
{
    m.toasts.clear();
    m.SetLists({"alpha one", "beta two"});
    QVERIFY(m.ShowFresh());
}

void TestSettingsChinese::cleanupTestCase()
{
    // Warnings gathered over the whole run are joined into the failure message.
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

QStringList TestSettingsChinese::NotChinese(const QString& loader)
{
    // A missing dialog or an empty collection returns a one-item note, so the caller's comparison
    // with an empty list fails with a readable reason rather than passing on nothing.
    QObject* dialog = m.OpenedDialog(loader);
    if (!dialog)
        return {"(" + loader + " did not open)"};
    QStringList texts;
    CollectTexts(dialog, &texts);
    if (texts.isEmpty())
        return {"(nothing found in " + loader + ")"};
    QStringList foreign;
    for (const QString& text : qAsConst(texts)) {
        if (!IsChinese(text))
            foreign << text;
    }
    return foreign;
}

void TestSettingsChinese::settings()
{
    // Ctrl+Comma opens Settings.
    m.Key(Qt::Key_Comma, Qt::ControlModifier);
    QVERIFY(m.OpenedDialog("loader_settings"));
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString::fromUtf8("确定"));
    QCOMPARE(NotChinese("loader_settings"), QStringList());
    QVERIFY(m.ClickItem("btn_reset"));
    QTRY_VERIFY(m.Property("btn_reset_confirm", "visible").toBool());
    QVERIFY(m.ClickItem("theme_dark"));
    // Choosing the dark theme after a reset relabels OK as a restart, and the new texts are
    // checked again.
    QCOMPARE(m.Property("btn_ok", "text").toString(), QString::fromUtf8("重新启动"));
    QCOMPARE(NotChinese("loader_settings"), QStringList());

    QVERIFY(m.ShowTab("tab_clipboard", "wnd_stack"));
    QCOMPARE(NotChinese("loader_settings"), QStringList());
    // Scrolls the page down so the keyboard button can be reached.
    m.Wheel("wnd_stack", -5);
    QVERIFY(m.ClickItem("btn_keyboard"));
    // Joining puts every foreign text on one line of the failure output.
    QCOMPARE(NotChinese("loader_keymap_dlg").join(" / "), QString());
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_keymap_dlg"));

    QVERIFY(m.FocusItem("key_show_quick_paste_pin"));
    // A key without a modifier is refused with a toast, and the next combination is reported in
    // the field's tool tip as a repeat.
    m.Key(Qt::Key_K);
    QVERIFY(m.ToastShown(QString::fromUtf8("快捷键需要包含修饰键。")));
    m.Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m.Property("key_show_quick_paste_pin", "tooltip_str").toString(), QString::fromUtf8("快捷键重复。"));
    QVERIFY(m.ClickItem("btn_cancel"));
    QVERIFY(m.Closed("loader_settings"));
}

void TestSettingsChinese::connection()
{
    // Starts a peer with a known password, so the first attempt with "wrong" is refused and the
    // second is accepted.
    m_peer = std::make_unique<SyncPeer>("peer-pwd");
    m_peer->port = 3859;
    QVERIFY(m_peer->Start());
    m.Key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(m.OpenedDialog("loader_config"));
    QVERIFY(m.Property("pwd_hint", "visible").toBool());
    QCOMPARE(NotChinese("loader_config"), QStringList());

    QVERIFY(m.ShowTab("tab_connect", "config_remote"));
    QCOMPARE(NotChinese("loader_config"), QStringList());
    m.TypeInto("ip_field", "127.0.0.2");
    m.TypeInto("pwd_field", "wrong");
    QVERIFY(m.ClickItem("btn_connect"));
    QCOMPARE(m.Property("connecting_text", "text").toString(), QString::fromUtf8("正在连接"));
    QCOMPARE(NotChinese("loader_config"), QStringList());
    // A refused password can take a while to come back, so this waits up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(m.Property("fail_text", "text").toString(), QString::fromUtf8("密码错误。"), 10000);
    QCOMPARE(NotChinese("loader_config"), QStringList());
    QVERIFY(m.ClickItem("btn_config"));

    // The address of a connected host again: the connector's reason, translated.
    m.TypeInto("pwd_field", "peer-pwd");
    QVERIFY(m.ClickItem("btn_connect"));
    QVERIFY(m.Closed("loader_config"));
    CConnector& connector = m.app.Main().Connector();
    // Waits up to 15 s until exactly one host is listed and initialised.
    QTRY_VERIFY_WITH_TIMEOUT(connector.getHostsCount() == 1 && connector.isInit(0), 15000);
    m.Key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(m.OpenedDialog("loader_config"));
    QVERIFY(m.ClickItem("tab_connect"));
    QTRY_VERIFY(m.Property("config_remote", "visible").toBool());
    QCOMPARE(m.Property("ip_field", "text").toString(), QString("127.0.0.2"));
    QVERIFY(m.FocusItem("ip_field"));
    // Return in the address field dials the already connected address again; the failure message
    // adds the toasts, page and host count to aid diagnosis.
    m.Key(Qt::Key_Return);
    QVERIFY2(m.ToastShown(QString::fromUtf8("该连接已存在。")),
             qPrintable(m.toasts.join(", ") + " page " + m.Property("config_remote", "currentIndex").toString()
                        + " hosts " + QString::number(connector.getHostsCount())));
    QVERIFY(m.ClickItem("btn_config"));
    QVERIFY(m.Closed("loader_config"));
}

void TestSettingsChinese::downloadAndHosts()
{
    CConnector& connector = m.app.Main().Connector();
    // Relies on the host that connection() left connected.
    QTRY_VERIFY(connector.getHostsCount() == 1);
    QTRY_VERIFY(m.Property("hosts_container", "visible").toBool());
    QStringList texts;
    CollectTexts(m.Find("hosts_container"), &texts);
    for (const QString& text : qAsConst(texts))
        QVERIFY2(IsChinese(text), qPrintable(text));
    QQuickItem* host = m.Item("btn_1");
    QObject* close_glyph = m.FindInside("btn_1", "btn_disconnect");
    // Hovering near the top of the host button reveals its disconnect glyph, and hovering the
    // glyph changes the tool tip prefix.
    QTest::mouseMove(m.Window(), host->mapToScene(QPointF(host->width() / 2, 10)).toPoint());
    QTRY_VERIFY(close_glyph->property("visible").toBool());
    auto* glyph = qobject_cast<QQuickItem*>(close_glyph);
    QTest::mouseMove(m.Window(), m.Centre(glyph).toPoint());
    QTRY_COMPARE(m.Property("btn_1", "tooltip_str_pre").toString(), QString::fromUtf8("断开连接 "));

    const QString saving = QDir::temp().filePath("report.txt");
    // Asked of no peer, so only the reports sent here move the dialog on.
    m.Eval(QString("loader_dl.run('127.0.0.9', '/srv/report.txt', '%1')").arg(saving));
    QCOMPARE(m.Property("download_text", "text").toString(), QString::fromUtf8("正在准备"));
    QCOMPARE(NotChinese("loader_dl"), QStringList());
    emit connector.sigFileDownloadProgress("report.txt", "127.0.0.9", 40, 2048);
    // 2048 is shown as "2.00K/s", that is, divided by 1024 with two decimals.
    QTRY_COMPARE(m.Property("download_text", "text").toString(), QString::fromUtf8("正在下载 - 2.00K/s"));
    QCOMPARE(NotChinese("loader_dl"), QStringList());
    // Cancelling for the same address turns the dialog into the failure state.
    emit connector.sigCancelDownloadingFile("127.0.0.9");
    QCOMPARE(m.Property("download_text", "text").toString(), QString::fromUtf8("下载失败。"));
    QCOMPARE(NotChinese("loader_dl"), QStringList());
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_dl"));
}

void TestSettingsChinese::aboutAndPictureRow()
{
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    // A 4×4 red picture fills a single row; its label must include the Chinese word for picture.
    QVERIFY(m.ShowRows({PictureRow(pixels)}));
    QStringList texts;
    CollectTexts(m.Find("main_list"), &texts);
    QVERIFY(texts.contains(QString::fromUtf8("图片")));
    for (const QString& text : qAsConst(texts))
        QVERIFY2(IsChinese(text), qPrintable(text));

    // The About dialog is opened through the hub's menu signal instead of a key.
    emit m.Hub().sigMacMenuAbout();
    QVERIFY(m.OpenedDialog("loader_about"));
    QCOMPARE(NotChinese("loader_about"), QStringList());
    m.Key(Qt::Key_Escape);
    QVERIFY(m.Closed("loader_about"));
}

// Q_OBJECT is declared in this .cpp file, so the generated moc file has to be included here.
QTEST_MAIN(TestSettingsChinese)
#include "foundation/settingskeys.h"
#include "tst_settingschinese.moc"
