/*
 * Starts the quick-paste window with Chinese stored and its translation loaded, then fills two
 * small lists. For the history page, the pin page and a search that finds nothing, it walks the
 * window's visible items and requires every non-empty text or placeholder to hold a CJK ideograph.
 * Rows and icon-font glyphs are left out of the walk, and the search text is exempt because the
 * user typed it. Each case opens the window afresh and hides it at the end, so the next case
 * starts with it closed.
 */
#include "app/translation_ini.h"
#include "quickpastedriver.h"

namespace {

// Also true for an empty text, but the caller drops empty texts first, so only strings made wholly
// of private-use code points (icon glyphs) are skipped.
bool IsGlyph(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() != QChar::Other_PrivateUse)
            return false;
    }
    return true;
}

// Checks only the CJK Unified Ideographs block U+4E00..U+9FFF, so a text of Latin letters, digits
// or punctuation alone fails.
bool HasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    }
    return false;
}

// The texts of the window's own items (placeholders included), not those of
// the rows, which show the items' contents and their key labels.
void CollectTexts(QQuickItem* item, QStringList* texts)
{
    // Returning on an invisible item skips its whole subtree, so hidden parts of the window are
    // never checked.
    if (!item->isVisible() || item->objectName().startsWith("qp_row_"))
        return;
    for (const char* property : {"text", "placeholderText"}) {
        const QString text = item->property(property).toString();
        if (!text.isEmpty() && !IsGlyph(text))
            *texts << text;
    }
    for (QQuickItem* child : item->childItems())
        CollectTexts(child, texts);
}

} // namespace

// With Chinese chosen, the quick-paste window speaks Chinese.
class TestQuickPasteChinese : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextIsChinese_data();
    void everyTextIsChinese();

private:
    QuickPasteDriver m;
};

void TestQuickPasteChinese::initTestCase()
{
    QVERIFY(m.Start([](CSettingsHelper& settings) {
        settings.setIni(SettingsKey::app_i18n, "zh_CN");
        // As the program starts: the translation before the controller.
        QVERIFY(Translation_Ini::UpdateTranslation());
    }));
    m.SetLists({"alpha", "beta"}, {"gamma"});
}

void TestQuickPasteChinese::everyTextIsChinese_data()
{
    QTest::addColumn<bool>("pin_page");
    QTest::addColumn<QString>("search");
    QTest::newRow("history") << false << "";
    QTest::newRow("pins") << true << "";
    QTest::newRow("nothing found") << false << "zzz";
}

void TestQuickPasteChinese::everyTextIsChinese()
{
    QFETCH(bool, pin_page);
    QFETCH(QString, search);
    QVERIFY(m.Open());
    if (pin_page) {
        m.Key(Qt::Key_Right);
        QTRY_COMPARE(m.CurrentList(), QString("view_pin"));
    }
    if (!search.isEmpty()) {
        m.Key(Qt::Key_Tab);
        m.Type(search);
        // Waiting for the empty-result image means the filter has run before the texts are
        // gathered.
        QTRY_VERIFY(m.Eval("empty_image.visible").toBool());
    }
    QStringList texts;
    CollectTexts(m.Window()->contentItem(), &texts);
    QVERIFY(!texts.isEmpty());
    for (const QString& text : texts) {
        if (text != search)
            QVERIFY2(HasChinese(text), qPrintable(text));
    }
    QCOMPARE(m.Eval("getCurFilter().font.family").toString(), QString("WenQuanYi Micro Hei"));
    m.Window()->hide();
    QTRY_VERIFY(!m.Window()->isVisible());
}

QTEST_MAIN(TestQuickPasteChinese)
#include "foundation/settingskeys.h"
#include "tst_quickpaste_zh.moc"
