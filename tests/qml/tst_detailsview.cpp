/*
 * Drives the real main window's preview pane and its title-row action buttons with keys and the
 * mouse, using rows built by the helpers here and fed to the program's history or pin models. Each
 * test puts rows into a model and shows the window, then waits until the loader named
 * loaded_details holds a page whose md5 is the expected item's, and only then reads the named QML
 * items. Per-item view state (text selection, picture rotation, file-row selection) is checked by
 * moving away, reading what the history model saved for the row, and moving back. Named and
 * VisibleButtons look only at visible items, so a page still being replaced cannot answer for the
 * new one. cleanupTestCase fails the run if the app logged any warning.
 */
#include "mainwindowdriver.h"

#include "foundation/common.h"
#include "support/testfiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>

// Lets CBData be a column of the data-driven tests and be read back with QFETCH.
Q_DECLARE_METATYPE(CBData)

namespace {

// The action buttons of the title row, by object name.
const QStringList kButtons = {"btn_reveal",     "btn_copy_img", "btn_rotate", "btn_quicklook",
                              "btn_copy_plain", "btn_convert",  "btn_email",  "btn_browser"};

// A picture item of a given size, marked in one corner.
CBData PictureItem(const QSize& size, const QColor& colour)
{
    // RGB32 has no alpha channel, so every pixel is fully the given colour before the mark goes
    // on.
    QImage image(size, QImage::Format_RGB32);
    // The mark is the top-left quarter by quarter: for 120x60 it is a 30x15 white block, so any
    // quarter turn moves it to another corner.
    image.fill(colour);
    // A mark in one corner, so a turned picture looks turned.
    for (int y = 0; y < size.height() / 4; ++y)
        for (int x = 0; x < size.width() / 4; ++x)
            image.setPixelColor(x, y, Qt::white);
    // PictureRow comes from the shared test support and turns the image into a history row.
    return PictureRow(image);
}

// 5,000,000 characters of prose in lines, starting with its first words.
QString LongText()
{
    // Sixteen characters, so row_start in longItemShowsABoundedHead sees these words run straight
    // into the first line.
    QString text = "the first words\n";
    // Sixty-seven characters with its newline.
    const QString line = "a line of a long text that was copied whole, with some words in it\n";
    // Reserving the final size up front avoids regrowing a five-million-character string line by
    // line.
    text.reserve(5000000);
    // Adds whole lines while another still fits: 74,626 of them bring the text to 4,999,958
    // characters.
    while (text.size() + line.size() <= 5000000)
        text += line;
    // The last 42 characters are x's, so the text is exactly 5,000,000 long.
    text += QString(5000000 - text.size(), 'x');
    return text;
}

// Lines of prose of a given length, starting with a tag that tells the texts apart.
QString Prose(const QString& tag, int chars)
{
    // The tag is alone on its first line, so with "second" the first prose line starts at index 7,
    // which longTextFollowsTheMove selects.
    QString text = tag + "\n";
    // Adds lines until the length is reached or passed; left(chars) then cuts the last one, so
    // each text is exactly chars long.
    for (int line = 0; text.size() < chars; ++line)
        text += QString("line %1 of some words that were copied together\n").arg(line);
    return text.left(chars);
}

// HTML nested 100,000 deep, as some pages copy; its only words at the bottom.
QString DeepHtml()
{
    // Each opening tag is 5 characters and each closing tag 6, so the whole is 1,100,010
    // characters, of which only 10 are words.
    return QString("<div>").repeated(100000) + "deep words" + QString("</div>").repeated(100000);
}

// A file of the test's own home, made with some bytes.
QString HomeFile(const QString& name, const QByteArray& bytes)
{
    // The file sits under the home folder, so QDir::homePath() joined with the name finds it
    // again.
    const QString path = QDir::home().filePath(name);
    WriteFile(path, bytes);
    return path;
}

// A 40x30 PNG under the home folder; copyButtonsRecordNewItems checks that the copied picture
// keeps that size.
QString PngFile(const QString& name)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = QDir::home().filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

// The preview and the title row's action buttons of the real main window, with
// the program's own models, driven with keys (and the mouse where a user needs it).
class TestDetailsView : public QObject
{
    Q_OBJECT
private slots:
    // Starts the app; every test after it shares this one running instance.
    void initTestCase();
    void cleanupTestCase();
    // Each row pairs an item with the page file it should load, the objectName of the item that
    // shows it, and what that item should show.
    void previewShowsTheItemsKind_data();
    void previewShowsTheItemsKind();
    // Selections are saved per row when the list moves on and are restored when it comes back.
    void textSelectionIsKeptPerItem();
    void pictureRotationIsKeptPerItem();
    // Each row pairs an item with the buttons expected to be visible, in the order of kButtons.
    void actionButtonsFollowTheItem_data();
    void actionButtonsFollowTheItem();
    void pinnedItemHasNoActionButtons();
    void convertButtonRendersTextAsRichText();
    void copyButtonsRecordNewItems();
    void fileRowKeepsItsSelection();
    // Builds a standalone DetailsView with can_select false, as the quick-paste rows use it.
    void compactPreviewIsNotSelectable_data();
    void compactPreviewIsNotSelectable();
    // Pairs a colour with the letter colour expected where the software scene graph is used.
    void colourCodesStandOutOnTheColour_data();
    void colourCodesStandOutOnTheColour();
    void actionButtonTipLeavesThePreviewFree();
    // Picture sizes against whether the shown image should turn mipmapping on.
    void pictureMipmapsOnlyWhenMuchSmaller_data();
    void pictureMipmapsOnlyWhenMuchSmaller();
    // A five-million-character text and a 100,000-deep HTML item.
    void longItemShowsABoundedHead_data();
    void longItemShowsABoundedHead();
    // Records every frame during a move to prove no frame shows another row's text.
    void longTextFollowsTheMove();

private:
    // Replaces the history and shows the window on its row 0.
    void ShowHistory(const QVector<CBData>& rows);
    // The current page of the details loader, or null while it has none.
    QQuickItem* Page() const;
    // Depth-first search from the window's content item for the first visible item with that
    // objectName.
    QQuickItem* Named(const QString& name) const;
    // The names from kButtons whose item is visible, in kButtons' order.
    QStringList VisibleButtons() const;
    // Selects characters [from, to) of the text preview with the mouse.
    void SelectText(int from, int to);
    // A single Down key press on the focused list; callers wait for the page themselves.
    void MoveDown();
    void MoveUp();

    // Owns the app under test and the window helpers; every test uses it.
    MainWindowDriver m;
};

// A failing start fails the whole class, since no test can run without the window.
void TestDetailsView::initTestCase()
{
    QVERIFY(m.app.Start());
}

void TestDetailsView::cleanupTestCase()
{
    // Any warning the app logged during the tests fails the run; the message lists them all.
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

void TestDetailsView::ShowHistory(const QVector<CBData>& rows)
{
    // ShowRows replaces the history with these rows and shows the window on row 0.
    QVERIFY(m.ShowRows(rows));
    // The loader may still hold the previous page for a moment; waiting for the first row's md5
    // makes the page read next the right one.
    QTRY_VERIFY(Page() && Page()->property("md5").toString() == rows.first().md5);
}

QQuickItem* TestDetailsView::Page() const
{
    // m.Find may return null before the window has built the loader, hence the check.
    QObject* loader = m.Find("loaded_details");
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

// The shown item of that name (a replaced one may wait for its deletion).
QQuickItem* TestDetailsView::Named(const QString& name) const
{
    // std::function lets the lambda call itself for the children.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        // A hidden item with the same name, such as one on a page waiting for deletion, is passed
        // over and its children are still searched.
        if (item->objectName() == name && item->isVisible())
            return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child))
                return found;
        }
        return nullptr;
    };
    // Searching from the content item covers the title row and the preview alike.
    return find(m.Window()->contentItem());
}

QStringList TestDetailsView::VisibleButtons() const
{
    // Built in kButtons' order, so the comparison with expected lists also checks their order.
    QStringList shown;
    for (const QString& name : kButtons) {
        if (Named(name))
            shown << name;
    }
    return shown;
}

void TestDetailsView::MoveDown()
{
    // Keys go to the window, where the list holds focus after ShowHistory.
    m.Key(Qt::Key_Down);
}

void TestDetailsView::MoveUp()
{
    // Mirrors MoveDown.
    m.Key(Qt::Key_Up);
}

void TestDetailsView::SelectText(int from, int to)
{
    // Only a visible text area counts, so a text page being replaced is not the one selected in.
    QQuickItem* area = Named("details_text");
    QVERIFY(area);
    QRectF first;
    QRectF last;
    // positionToRectangle gives the cursor rectangle before a character; its left edge plus one
    // pixel lands inside that character.
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, from));
    QMetaObject::invokeMethod(area, "positionToRectangle", Q_RETURN_ARG(QRectF, last), Q_ARG(int, to));
    // Aiming at the vertical middle of the line keeps the press on the right line.
    const QPoint start = area->mapToScene(QPointF(first.left() + 1, first.center().y())).toPoint();
    const QPoint end = area->mapToScene(QPointF(last.left() + 1, last.center().y())).toPoint();
    QWindow* window = m.Window();
    // Pressing, moving in four steps and releasing makes the TextEdit see a drag, not a click.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window, start + (end - start) * step / 4);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
}

void TestDetailsView::previewShowsTheItemsKind_data()
{
    // A CBData column, which needs the metatype declared above.
    QTest::addColumn<CBData>("item");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    // Plain text shows in the text area unchanged, line break and all.
    QTest::newRow("text") << TextRow("plain words\nsecond line") << "DetailsView4Text.qml"
                          << "details_text"
                          << "plain words\nsecond line";
    // Rich text shows its rendered words without the markup.
    QTest::newRow("rich text") << HtmlRow("<p>Some <b>bold</b> words</p>", "Some bold words") << "DetailsView4Text.qml"
                               << "details_text"
                               << "Some bold words";
    // Cyan #00ffff is listed by its codes in several models and then by its name, one per line.
    QTest::newRow("colour") << ColorRow(QColor("#00ffff")) << "DetailsView4Color.qml"
                            << "details_color_text"
                            << "#00ffff\nrgb( 0, 255, 255)\nhsv( 50%, 100%, 100%)\nhsl( 50%, 100%, 50%)\n"
                               "cmyk( 100%, 0%, 0%, 0%)\naqua";
    // A picture is checked by its image source and load status, so no text is expected.
    QTest::newRow("picture") << PictureItem(QSize(64, 48), Qt::darkGreen) << "DetailsView4Img.qml"
                             << "details_img"
                             << "";
    // notes.txt is written by the test and gone.txt removed, so only the first row can be opened.
    QTest::newRow("files") << FileRow({QDir::homePath() + "/notes.txt", QDir::homePath() + "/gone.txt"})
                           << "DetailsView4UrlsLocal.qml"
                           << "details_url_list" << QDir::homePath() + "/notes.txt|" + QDir::homePath() + "/gone.txt";
}

void TestDetailsView::previewShowsTheItemsKind()
{
    QFETCH(CBData, item);
    QFETCH(QString, page);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    // Made here, not in the data function, so the files exist whichever row runs.
    HomeFile("notes.txt", "some notes");
    QFile::remove(QDir::home().filePath("gone.txt"));

    // A second text row gives MoveDown below somewhere to go.
    ShowHistory({item, TextRow("the next one")});
    // The loader's source ends with the page file chosen by the item's kind.
    QVERIFY(m.Find("loaded_details")->property("source").toString().endsWith("/qml/details/" + page));
    // The page may not have built its inner items yet, hence the wait before reading them.
    QTRY_VERIFY(MainWindowDriver::FindIn(Page(), shown));
    auto* content = qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(Page(), shown));
    // Text and rich text share one page; textFormat tells them apart.
    if (item.type == CBData::Text || item.type == CBData::Html) {
        QString text;
        // getText(0, length) reads the text as shown, without the markup of a rich item.
        QMetaObject::invokeMethod(content, "getText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                  Q_ARG(int, content->property("length").toInt()));
        // Rich text returns blocks split by Unicode paragraph separators, which are turned back
        // into newlines to compare.
        QCOMPARE(text.replace(QChar::ParagraphSeparator, '\n'), expected);
        // 1 is TextEdit.RichText and 0 is TextEdit.PlainText.
        QCOMPARE(content->property("textFormat").toInt(), item.type == CBData::Html ? 1 : 0);
    } else if (item.type == CBData::Color) {
        QCOMPARE(content->property("text").toString(), expected);
    } else if (item.type == CBData::Image) {
        // The page shows the app's stored copy of the picture, found by the item's md5.
        QCOMPARE(content->property("source").toUrl(), QUrl::fromLocalFile(ItemPicturePath(item.md5)));
        QTRY_COMPARE(content->property("status").toInt(), 1); // Image.Ready
    } else {
        QStringList paths;
        QStringList missing;
        // The list's count can lag behind the page, hence the wait.
        QTRY_COMPARE(content->property("count").toInt(), 2);
        for (int i = 0; i < 2; ++i) {
            // Scrolling the row into view first makes sure its delegate exists, since itemAtIndex
            // gives null for one never made.
            QMetaObject::invokeMethod(content, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 0));
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(content, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            QVERIFY(row);
            paths << MainWindowDriver::FindIn(row, "details_url_path")->property("text").toString();
            // A disabled icon marks a row whose file cannot be opened.
            if (!MainWindowDriver::FindIn(row, "details_url_icon")->property("enabled").toBool())
                missing << paths.last();
        }
        QCOMPARE(paths.join('|'), expected);
        // A file that is gone cannot be opened.
        QCOMPARE(missing, QStringList{QDir::homePath() + "/gone.txt"});
    }

    // Moving on shows the next item.
    MoveDown();
    // The next row is a text row, so the text page must load.
    QTRY_VERIFY(m.Find("loaded_details")->property("source").toString().endsWith("DetailsView4Text.qml"));
    // The page's md5 is that of history row 1, not the row just checked.
    QCOMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
}

void TestDetailsView::textSelectionIsKeptPerItem()
{
    // Three rows, so the selection can be checked after moving one and two rows away.
    ShowHistory({TextRow("alpha bravo charlie delta"), TextRow("echo foxtrot golf"), TextRow("hotel india juliett")});

    // "alpha " is 6 characters, so 6 to 13 covers "bravo" plus the space and the next letter.
    SelectText(6, 13); // "bravo c"
    QTRY_COMPARE(Named("details_text")->property("selectedText").toString(), QString("bravo c"));

    // The list takes the keys back (Tab) and moves on; the next text has no selection of its own.
    m.Key(Qt::Key_Tab);
    // Once the list has focus again, Down moves the list instead of the cursor in the text.
    QTRY_VERIFY(m.Eval("lists_container.getCurList().activeFocus").toBool());
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    QCOMPARE(Named("details_text")->property("selectedText").toString(), QString());
    // The selection saved for row 0 holds 6, 13 and 13, which match the start 6 and cursor 13
    // restored below.
    QCOMPARE(m.History().getSelection(0), QString("6_13_13"));

    // In "echo foxtrot golf" characters 5 to 12 are "foxtrot".
    SelectText(5, 12); // "foxtrot" of the second item
    // Tab hands the keys back to the list before moving, as above.
    m.Key(Qt::Key_Tab);
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(2));
    // Two moves up, back over row 1, to row 0.
    MoveUp();
    MoveUp();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(0));
    QQuickItem* area = Named("details_text");
    QCOMPARE(area->property("selectedText").toString(), QString("bravo c"));
    QCOMPARE(area->property("selectionStart").toInt(), 6);
    QCOMPARE(area->property("cursorPosition").toInt(), 13);
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    QCOMPARE(Named("details_text")->property("selectedText").toString(), QString("foxtrot"));
    // An item never selected in keeps nothing.
    QCOMPARE(m.History().getSelection(2), QString());
}

void TestDetailsView::pictureRotationIsKeptPerItem()
{
    // A wide picture, so a quarter turn changes how it fits.
    const CBData picture = PictureItem(QSize(120, 60), Qt::darkBlue);
    ShowHistory({picture, TextRow("after the picture")});
    QQuickItem* image = Named("details_img");
    QVERIFY(image);
    // A new item starts upright.
    QCOMPARE(image->rotation(), 0.0);
    // The button appears with the picture's title row and may lag the page.
    QTRY_VERIFY(Named("btn_rotate"));
    QVERIFY(!Named("btn_rotate")->property("checked").toBool());

    // Two quarter turns, each animated to its end.
    for (double turned : {90.0, 180.0}) {
        // Each click adds 90 degrees, and the checked state shows the picture is turned.
        m.Click(Named("btn_rotate"));
        QTRY_COMPARE(image->rotation(), turned);
        QVERIFY(Named("btn_rotate")->property("checked").toBool());
    }

    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    // The angle is saved in the same per-row slot that holds a text's selection.
    QCOMPARE(m.History().getSelection(0), QString("180"));
    MoveUp();
    QTRY_COMPARE(Page()->property("md5").toString(), picture.md5);
    // Back at once, without turning through the angles in between.
    QCOMPARE(Named("details_img")->rotation(), 180.0);
    QTRY_VERIFY(Named("btn_rotate"));
    QVERIFY(Named("btn_rotate")->property("checked").toBool());

    // Two more make four: the picture is upright again and saves 0.
    for (double turned : {270.0, 0.0}) {
        m.Click(Named("btn_rotate"));
        QTRY_COMPARE(Named("details_img")->rotation(), turned);
    }
    QVERIFY(!Named("btn_rotate")->property("checked").toBool());
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    // An upright picture saves "0", not an empty selection.
    QCOMPARE(m.History().getSelection(0), QString("0"));
    MoveUp();
    QTRY_COMPARE(Page()->property("md5").toString(), picture.md5);
    QCOMPARE(Named("details_img")->rotation(), 0.0);
}

void TestDetailsView::actionButtonsFollowTheItem_data()
{
    QTest::addColumn<CBData>("item");
    QTest::addColumn<QStringList>("buttons");

    // A text that is a single web address offers the browser.
    QTest::newRow("web address") << TextRow("https://example.org/a?b=c") << QStringList{"btn_browser"};
    // Blanks around the address do not stop it being taken as one.
    QTest::newRow("web address with blanks around") << TextRow("  https://example.org  ") << QStringList{"btn_browser"};
    // Words around an address mean the text is not an address.
    QTest::newRow("two words and an address") << TextRow("see https://example.org") << QStringList{};
    QTest::newRow("e-mail address") << TextRow("someone@example.org") << QStringList{"btn_email"};
    QTest::newRow("plain text") << TextRow("just some words") << QStringList{};
    // Plain text that holds tags offers conversion to rich text.
    QTest::newRow("text that looks rich") << TextRow("<b>bold</b> and <i>slanted</i>") << QStringList{"btn_convert"};
    QTest::newRow("rich text") << HtmlRow("<p>Some <b>bold</b> words</p>", "Some bold words")
                               << QStringList{"btn_copy_plain"};
    // Rich text whose words form an address offers both copying as plain text and the browser.
    QTest::newRow("rich text of an address")
        << HtmlRow("<a href=\"https://example.org\">https://example.org</a>", "https://example.org")
        << QStringList{"btn_copy_plain", "btn_browser"};
    // Copy image is offered only for a single picture file.
    QTest::newRow("single picture file") << FileRow({PngFile("one.png")}) << QStringList{"btn_reveal", "btn_copy_img"};
    QTest::newRow("single text file") << FileRow({HomeFile("one.txt", "words")}) << QStringList{"btn_reveal"};
    // With two pictures only reveal is left.
    QTest::newRow("two picture files") << FileRow({PngFile("a.png"), PngFile("b.png")}) << QStringList{"btn_reveal"};
    QTest::newRow("picture") << PictureItem(QSize(30, 30), Qt::red) << QStringList{"btn_rotate"};
    QTest::newRow("colour") << ColorRow(Qt::magenta) << QStringList{};
}

void TestDetailsView::actionButtonsFollowTheItem()
{
    QFETCH(CBData, item);
    QFETCH(QStringList, buttons);

    // The second row's web address gives a known button set to check after moving.
    ShowHistory({item, TextRow("https://example.com")});
    QTRY_COMPARE(VisibleButtons(), buttons);
    // The next row brings its own buttons and none of these.
    MoveDown();
    // Proves the first row's buttons went with it.
    QTRY_COMPARE(VisibleButtons(), QStringList{"btn_browser"});
}

void TestDetailsView::pinnedItemHasNoActionButtons()
{
    // The history gets the same address as the pin, to show the address alone does bring the
    // browser button.
    m.History().clear();
    m.History().initData({TextRow("https://example.org")});
    m.Pins().clear();
    CBData pinned = TextRow("https://example.org");
    // Marked pinned, the row goes to the pin list.
    pinned.pin_status = true;
    m.Pins().initData({pinned, TextRow("someone@example.org")});
    QVERIFY(m.ShowFresh());
    // Showing asks for the first row again on the next event-loop turn; processing events here
    // lets that settle first.
    QCoreApplication::processEvents();
    QTRY_COMPARE(VisibleButtons(), QStringList{"btn_browser"});

    // Right moves from the history to the pin list.
    m.Key(Qt::Key_Right);
    QVERIFY(m.WaitListsIdle());
    QCOMPARE(m.CurrentList(), QString("pin_list"));
    // Page may be null between pages, hence the guard.
    QTRY_COMPARE(Page() ? Page()->property("md5").toString() : QString(), pinned.md5);
    QCOMPARE(VisibleButtons(), QStringList());
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.Pins().getMd5(1));
    // A plain row in the pin list has no buttons either, though it holds an e-mail address.
    QCOMPARE(VisibleButtons(), QStringList());
}

void TestDetailsView::convertButtonRendersTextAsRichText()
{
    // Text holding tags, shown at first as plain text.
    ShowHistory({TextRow("<b>bold</b> words"), TextRow("other")});
    QTRY_VERIFY(Named("btn_convert"));
    QQuickItem* area = Named("details_text");
    QCOMPARE(area->property("textFormat").toInt(), 0); // TextEdit.PlainText
    // "<b>bold</b> words" is 17 characters with its tags.
    QCOMPARE(area->property("length").toInt(), 17);
    QCOMPARE(Named("btn_convert")->property("tooltip_str").toString(), QString("Convert to rich text"));

    m.Click(Named("btn_convert"));
    // The tags now render: "bold words" is 10 characters.
    QTRY_COMPARE(area->property("textFormat").toInt(), 1); // TextEdit.RichText
    QCOMPARE(area->property("length").toInt(), 10); // "bold words"
    QVERIFY(Named("btn_convert")->property("checked").toBool());
    QCOMPARE(Named("btn_convert")->property("tooltip_str").toString(), QString("Restore to plain text"));

    // A second click restores the plain text and its 17 characters.
    m.Click(Named("btn_convert"));
    QTRY_COMPARE(area->property("textFormat").toInt(), 0);
    QCOMPARE(area->property("length").toInt(), 17);
}

void TestDetailsView::copyButtonsRecordNewItems()
{
    // Copy as plain text: the rich item's text, recorded as a new text item on top.
    ShowHistory({HtmlRow("<p>Rich <b>and</b> bold</p>", "Rich and bold"), TextRow("older")});
    QTRY_VERIFY(Named("btn_copy_plain"));
    // The new item goes on top of the two rows, so the count becomes 3.
    m.Click(Named("btn_copy_plain"));
    QTRY_COMPARE(m.History().rowCount(), 3);
    QCOMPARE(m.History().getType(0), int(CBData::Text));
    QCOMPARE(m.History().getPlain(0), QString("Rich and bold"));
    // The list moves to the new top row.
    QTRY_COMPARE(m.CurrentRow(), 0);

    // Copy image: the picture of a single picture file, recorded as a picture item.
    ShowHistory({FileRow({PngFile("copied.png")}), TextRow("older")});
    QTRY_VERIFY(Named("btn_copy_img"));
    m.Click(Named("btn_copy_img"));
    QTRY_COMPARE(m.History().rowCount(), 3);
    QCOMPARE(m.History().getType(0), int(CBData::Image));
    // The recorded picture keeps PngFile's 40x30 size.
    QVERIFY(QImage(ItemPicturePath(m.History().getMd5(0))).size() == QSize(40, 30));
}

void TestDetailsView::fileRowKeepsItsSelection()
{
    // Two real files, so both rows can be opened and selected.
    const QString first = HomeFile("first-file.txt", "1");
    const QString second = HomeFile("second-file.txt", "2");
    ShowHistory({FileRow({first, second}), TextRow("elsewhere")});
    QQuickItem* list = Named("details_url_list");
    QTRY_VERIFY(list && list->property("count").toInt() == 2);
    // Looks the list up anew on each call, since the page is rebuilt after moving away and back.
    auto field = [this](int row) -> QQuickItem* {
        QQuickItem* list_item = Named("details_url_list");
        QQuickItem* row_item = nullptr;
        QMetaObject::invokeMethod(list_item, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row_item), Q_ARG(int, row));
        return row_item ? qobject_cast<QQuickItem*>(MainWindowDriver::FindIn(row_item, "details_url_path")) : nullptr;
    };
    // Rows are made lazily, so both must exist before selecting.
    QTRY_VERIFY(field(0) && field(1));

    // Selecting in one row lets the other row's selection go.
    const int start = QDir::homePath().size() + 1;
    // "first" is the first five characters of first-file.txt.
    QMetaObject::invokeMethod(field(0), "select", Q_ARG(int, start), Q_ARG(int, start + 5));
    QCOMPARE(field(0)->property("selectedText").toString(), QString("first"));
    // "second-" is seven characters, so start+7 to start+11 is "file".
    QMetaObject::invokeMethod(field(1), "select", Q_ARG(int, start + 7), Q_ARG(int, start + 11));
    QCOMPARE(field(1)->property("selectedText").toString(), QString("file"));
    // Selecting in row 1 cleared row 0's selection.
    QCOMPARE(field(0)->property("selectedText").toString(), QString());

    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    // The saved form names row 1 and the two offsets, so only that row's selection comes back.
    QCOMPARE(m.History().getSelection(0), QString("1_%1_%2_%2_%1").arg(start + 7).arg(start + 11));
    MoveUp();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(0));
    // The rows are rebuilt after the return, hence the wait.
    QTRY_VERIFY(field(1));
    QCOMPARE(field(1)->property("selectedText").toString(), QString("file"));
    QCOMPARE(field(0)->property("selectedText").toString(), QString());
}

void TestDetailsView::compactPreviewIsNotSelectable_data()
{
    QTest::addColumn<CBData>("item");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    // Ten lines of rich text, so the head can be seen to stop after seven.
    QString html = "<html><body>\n";
    for (int i = 1; i <= 10; ++i)
        html += QString("<pre style=\"margin:0\">line %1</pre>\n").arg(i);
    html += "</body></html>";
    // Only the first seven lines make the head.
    QTest::newRow("rich text head") << HtmlRow(html, "line 1") << "details_text_head"
                                    << "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7";
    // The head of the long text is its first seven lines with their ending newline.
    QTest::newRow("long text head") << TextRow(LongText()) << "details_text_head"
                                    << LongText().section('\n', 0, 6) + '\n';
    QTest::newRow("colour") << ColorRow(QColor("#123456")) << "details_color_text"
                            << "#123456";
    // The files need not exist; the compact page shows their paths as chips.
    QTest::newRow("files") << FileRow({"/nowhere/a.txt", "/nowhere/b.txt"}) << "details_url_chips"
                           << "/nowhere/a.txt|/nowhere/b.txt";
}

// The quick-paste rows' preview: the same component, can_select false.
void TestDetailsView::compactPreviewIsNotSelectable()
{
    QFETCH(CBData, item);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    // The standalone view reads row 0 of the history, so the item is made its only row.
    m.History().clear();
    m.History().initData({item});

    // Uses the app's own engine, so the view finds the same types and context as in the window.
    QQmlComponent component(&m.app.Main().MainEngine(), QUrl("qrc:/qml/details/DetailsView.qml"));
    // beginCreate lets can_select be set before the component completes, so the page starts with
    // it.
    QScopedPointer<QObject> object(component.beginCreate(m.app.Context()));
    // On failure, the component's errors are printed.
    QVERIFY2(object, qPrintable(component.errorString()));
    object->setProperty("can_select", false);
    component.completeCreate();
    auto* view = qobject_cast<QQuickItem*>(object.data());
    // Without a parent item in the window the view would not be laid out.
    view->setParentItem(m.Window()->contentItem());
    // A short, row-height view.
    view->setSize(QSizeF(400, 48));
    // load takes the model and the row as QVariants.
    QMetaObject::invokeMethod(view, "load", Q_ARG(QVariant, QVariant::fromValue<QObject*>(&m.History())),
                              Q_ARG(QVariant, 0));

    // The loader is read directly, since this view is not the window's own.
    QObject* page = MainWindowDriver::FindIn(view, "loaded_details")->property("item").value<QObject*>();
    QVERIFY(page);
    QCOMPARE(page->property("is_selectable").toBool(), false);
    // No selectable text area is made at all.
    QVERIFY(!MainWindowDriver::FindIn(view, "details_text"));
    QObject* content = MainWindowDriver::FindIn(view, shown);
    QVERIFY(content);
    if (shown == "details_url_chips") {
        // Two paths, two chips; the chip texts are not compared.
        QTRY_COMPARE(content->property("count").toInt(), 2);
        return;
    }
    QString text = content->property("text").toString();
    // The rich text head is HTML; it must be closed and then turned to plain text to compare
    // lines.
    if (shown == "details_text_head" && item.type == CBData::Html) {
        // Rich text: the head only, no line after the seventh.
        QVERIFY(text.endsWith("</body></html>"));
        QVERIFY(!text.contains("line 8"));
        QTextDocument document;
        document.setHtml(text);
        // Trimmed, as the HTML brings blank space around the lines.
        text = document.toPlainText().trimmed();
    }
    QCOMPARE(text, expected);
}

void TestDetailsView::longItemShowsABoundedHead_data()
{
    // row_start is what the list row's text must begin with.
    QTest::addColumn<CBData>("item");
    QTest::addColumn<QString>("row_start");
    // The row text joins the first lines, so "the first words" runs into "a line".
    QTest::newRow("long text") << TextRow(LongText()) << "the first words a line";
    // The deep HTML shows only its words.
    QTest::newRow("deep html") << HtmlRow(DeepHtml(), "deep words") << "deep words";
}

// The row and the preview lay out only the head of a long item, and the preview
// says so and how long the whole is; the item itself stays whole.
void TestDetailsView::longItemShowsABoundedHead()
{
    QFETCH(CBData, item);
    QFETCH(QString, row_start);
    // The whole item's length: 5,000,000 for the long text, 1,100,010 for the deep HTML.
    const int length = item.val.toString().size();
    // The most characters the preview lays out, taken from the app's settings hub.
    const int preview_chars = m.Hub().previewChars();

    ShowHistory({item, TextRow("the next one")});
    // The list's delegate for row 0 holds the row's text.
    QObject* row = m.Eval("lists_container.getLocalMainList().itemAtIndex(0).item").value<QObject*>();
    QVERIFY(row);
    const QString row_text = row->property("text").toString();
    QVERIFY(row_text.startsWith(row_start));
    // The row shows at most 500 characters of the item.
    QVERIFY(row_text.size() <= 500);

    // The head is laid out once the move is on screen.
    QTRY_VERIFY(Named("details_text") && !Page()->property("text_waits").toBool());
    QVERIFY(Named("details_text")->property("length").toInt() <= preview_chars);
    QQuickItem* notice = Named("details_text_cut_notice");
    QVERIFY(notice);
    // Only the notice's digits are kept; they must be the whole item's length.
    QCOMPARE(notice->property("text").toString().remove(QRegularExpression("[^0-9]")), QString::number(length));
    // The stored item stays whole.
    QCOMPARE(m.History().getVal(0).toString().size(), length);

    // A short item has no notice.
    MoveDown();
    QTRY_COMPARE(Page()->property("md5").toString(), m.History().getMd5(1));
    // The notice may linger while its page is replaced, hence the wait.
    QTRY_VERIFY(!Named("details_text_cut_notice"));
}

// A long text is laid out once the list's move is on screen: no frame shows
// another item's text, and a page that a quick move passes over leaves its
// item's selection as it was.
void TestDetailsView::longTextFollowsTheMove()
{
    // Three 3,000-character texts, each starting with its own tag.
    const QStringList texts = {Prose("first", 3000), Prose("second", 3000), Prose("third", 3000)};
    ShowHistory({TextRow(texts[0]), TextRow(texts[1]), TextRow(texts[2])});
    // Empty while no text area is visible.
    const auto area_text = [&] {
        QQuickItem* area = Named("details_text");
        return area ? area->property("text").toString() : QString();
    };
    // The first text is laid out before recording starts.
    QTRY_COMPARE(area_text(), texts[0]);

    // Each frame: the row the page is about, and the text it shows.
    QVector<QPair<int, QString>> frames;
    // Each frame swap records which history row the page is about and the text then shown.
    const auto recording = connect(m.Window(), &QQuickWindow::frameSwapped, this, [&] {
        const QString md5 = Page() ? Page()->property("md5").toString() : QString();
        int row = -1;
        for (int i = 0; i < texts.size(); ++i)
            row = m.History().getMd5(i) == md5 ? i : row;
        frames << qMakePair(row, area_text());
    });
    // Down moves to the second row.
    MoveDown();
    QTRY_COMPARE(area_text(), texts[1]);
    // Recording stops once the second text has shown.
    disconnect(recording);
    bool move_before_text = false;
    for (const auto& [row, text] : qAsConst(frames)) {
        // A frame may show no text, but never the text of a row other than its own.
        QVERIFY2(text.isEmpty() || text == texts.value(row), qPrintable(QString::number(row)));
        // At least one frame shows row 1 without text, proving the move reached the screen before
        // the text was laid out.
        move_before_text = move_before_text || (row == 1 && text.isEmpty());
    }
    QVERIFY(move_before_text);

    SelectText(7, 13); // "line 0"
    QTRY_COMPARE(Named("details_text")->property("selectedText").toString(), QString("line 0"));
    // Returns true so Eval's result can be verified; focus goes back to the list without moving.
    QVERIFY(m.Eval("lists_container.getCurList().forceActiveFocus(), true").toBool());
    MoveUp();
    QTRY_COMPARE(area_text(), texts[0]);
    // Over the second item and on, before any frame could show it.
    m.Eval("lists_container.getCurList().move2NextRow(), lists_container.getCurList().move2NextRow()");
    // The third text is shown.
    QTRY_COMPARE(area_text(), texts[2]);
    MoveUp();
    QTRY_COMPARE(area_text(), texts[1]);
    // The passed-over page left the second row's saved selection as it was.
    QTRY_COMPARE(Named("details_text")->property("selectedText").toString(), QString("line 0"));
}

void TestDetailsView::colourCodesStandOutOnTheColour_data()
{
    // The page's colour, then the expected colour of its letters.
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("letters");
    // On dark indigo white letters stand out more.
    QTest::newRow("dark colour, white letters") << QColor("#3f51b5") << QColor(Qt::white);
    // On light yellow black letters stand out more.
    QTest::newRow("light colour, black letters") << QColor("#ffeb3b") << QColor(Qt::black);
}

// Where shader effects are drawn, the codes are black letters in a white glow,
// legible on any colour. The software scene graph draws no glow: there they are
// drawn in whichever of black and white stands out more on the colour.
void TestDetailsView::colourCodesStandOutOnTheColour()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, letters);
    // The software scene graph cannot draw the glow.
    const bool software = m.Window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    ShowHistory({ColorRow(colour), TextRow("the next one")});
    QTRY_VERIFY(MainWindowDriver::FindIn(Page(), "details_color_text"));
    // The glow item exists only where shader effects are drawn.
    QCOMPARE(MainWindowDriver::FindIn(Page(), "details_color_glow") != nullptr, !software);
    // A settled grab, cut to the page's rectangle in the scene.
    const QImage page = m.SettledGrab().copy(m.SceneRect(Page()));
    // Pixels nearer a colour than half way from the page's colour.
    const auto near = [&](const QColor& c, const QColor& target) {
        // For #3f51b5 against white the colour is 192 + 174 + 74 = 440 away, so a pixel within 219
        // of white counts.
        return std::abs(c.red() - target.red()) + std::abs(c.green() - target.green())
            + std::abs(c.blue() - target.blue())
            < (std::abs(colour.red() - target.red()) + std::abs(colour.green() - target.green())
               + std::abs(colour.blue() - target.blue()))
            / 2;
    };
    // Pixels lit towards white, as a glow lights the page around the letters.
    const auto lighter = [&](const QColor& c) {
        // Every channel at least the page's, and more than 30 brighter in all.
        return c.red() >= colour.red() && c.green() >= colour.green() && c.blue() >= colour.blue()
            && c.red() + c.green() + c.blue() - colour.red() - colour.green() - colour.blue() > 30;
    };
    int in_letters = 0;
    int in_glow = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // With the glow, letters are always black; without it, they are the expected colour.
            in_letters += near(page.pixelColor(x, y), software ? letters : QColor(Qt::black));
            in_glow += lighter(page.pixelColor(x, y));
        }
    }
    // Six lines of codes: hundreds of pixels drawn in the letters' colour, and
    // as many in the glow around them.
    QVERIFY2(in_letters > 400, qPrintable(QString::number(in_letters)));
    // The glow is counted only where it is drawn.
    if (!software)
        QVERIFY2(in_glow > 400, qPrintable(QString::number(in_glow)));
}

// The title row's buttons sit at the window's top: a tip there shows beside the
// button, in the title row, and never over the preview's first file row.
void TestDetailsView::actionButtonTipLeavesThePreviewFree()
{
    // Only notes.txt exists; plan.txt is only named.
    const QString notes = HomeFile("notes.txt", "some notes");
    ShowHistory({FileRow({notes, QDir::home().filePath("plan.txt")}), TextRow("the next one")});
    QQuickItem* reveal = nullptr;
    // The reveal button shows once the files page is up.
    QTRY_VERIFY((reveal = Named("btn_reveal")));
    // Hovering the button's centre brings up its tip.
    QTest::mouseMove(m.Window(), m.Centre(reveal).toPoint());
    QList<QRect> tips;
    // The tips' rectangles in the scene; the first one is checked.
    QTRY_VERIFY(!(tips = m.ShownToolTips()).isEmpty());
    const QRect title = m.SceneRect(qobject_cast<QQuickItem*>(m.Find("title_bar")));
    // On failure, the tip's rectangle is printed.
    QVERIFY2(title.contains(tips.first()),
             qPrintable(QString("%1 %2 %3 %4")
                            .arg(tips.first().x())
                            .arg(tips.first().y())
                            .arg(tips.first().width())
                            .arg(tips.first().height())));
    // The tip sits beside the button, not on it.
    QVERIFY(!tips.first().intersects(m.SceneRect(reveal)));
    // Moving to the window's corner lets the tip go, so it does not stay for the next test.
    QTest::mouseMove(m.Window(), QPoint(1, 1));
    QTRY_VERIFY(m.ShownToolTips().isEmpty());
}

void TestDetailsView::pictureMipmapsOnlyWhenMuchSmaller_data()
{
    // The picture's size, then whether mipmapping should be on.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("mipmap");
    // Drawn at its own size: no mipmaps.
    QTest::newRow("smaller than the preview") << QSize(64, 48) << false;
    QTest::newRow("a little larger") << QSize(700, 500) << false;
    // Shrunk far below its size to fit: mipmaps.
    QTest::newRow("many times larger") << QSize(3000, 2000) << true;
}

// Mipmaps cost a first frame dearly on software OpenGL: only a picture drawn at
// half its size or less gets them.
void TestDetailsView::pictureMipmapsOnlyWhenMuchSmaller()
{
    QFETCH(QSize, size);
    QFETCH(bool, mipmap);
    // A second row is added, as ShowHistory's rows elsewhere have one.
    ShowHistory({PictureItem(size, Qt::darkGreen), TextRow("the next one")});
    QQuickItem* image = nullptr;
    // Status 1 is Image.Ready.
    QTRY_VERIFY((image = Named("details_img")) && image->property("status").toInt() == 1);
    // Waits until the picture is laid out at a size before reading mipmap.
    QTRY_VERIFY(image->property("paintedWidth").toReal() > 0);
    QCOMPARE(image->property("mipmap").toBool(), mipmap);
}

// Makes a main function that creates the application and runs this class's tests.
QTEST_MAIN(TestDetailsView)
#include "tst_detailsview.moc"
