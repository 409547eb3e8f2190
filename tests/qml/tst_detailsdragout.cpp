#include "mainwindowdriver.h"

#include "foundation/common.h"
#include "support/app/testdesktop.h"
#include "support/endprocess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <functional>

namespace {

// The drop target, another process: its window's inside on the screen and the
// lines it printed.
class DropTarget
{
public:
    ~DropTarget() { EndByClosingInput(m_process); }

    bool Start(const QRect& wanted)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(TEST_PROGRAM_DIR "/droptarget",
                        {QString::number(wanted.x()), QString::number(wanted.y()), QString::number(wanted.width()),
                         QString::number(wanted.height())});
        if (!QTest::qWaitFor([this] { return !m_lines.isEmpty(); }, 15000))
            return false;
        const QStringList ready = m_lines.takeFirst().split(' ');
        if (ready.size() != 5 || ready.first() != "ready")
            return false;
        m_area = QRect(ready[1].toInt(), ready[2].toInt(), ready[3].toInt(), ready[4].toInt());
        return true;
    }

    QPoint Centre() const { return m_area.center(); }
    QStringList& Lines() { return m_lines; }
    // The first drop since the lines were last taken, or an empty object.
    QJsonObject Drop() const
    {
        for (const QString& line : m_lines) {
            if (line.startsWith("drop "))
                return QJsonDocument::fromJson(line.mid(5).toUtf8()).object();
        }
        return QJsonObject();
    }

private:
    QProcess m_process;
    QStringList m_lines;
    QRect m_area;
};

// Pointer actions through xdotool (XTest, as a real mouse gives them), each
// one once the previous one has had its effect. It runs from a timer, so it
// goes on inside the drag's own event loop too.
class PointerScript : public QObject
{
public:
    struct Step
    {
        QStringList xdotool;
        // Holds once the step has had its effect; none: at once.
        std::function<bool()> done;
    };

    void Run(const QVector<Step>& steps)
    {
        m_steps = steps;
        connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
        m_timer.start(10);
        StartStep();
    }

    bool Finished() const { return m_next >= m_steps.size() && m_tool.state() == QProcess::NotRunning; }
    QString Failure() const { return m_failure; }

private:
    void StartStep()
    {
        m_step_clock.start();
        m_tool.start("xdotool", m_steps.at(m_next).xdotool);
    }

    void Tick()
    {
        if (m_next >= m_steps.size() || m_tool.state() != QProcess::NotRunning)
            return;
        const Step& step = m_steps.at(m_next);
        if (step.done && !step.done()) {
            if (m_step_clock.elapsed() > 15000) {
                m_failure = "timed out after xdotool " + step.xdotool.join(' ');
                m_next = m_steps.size();
                m_timer.stop();
            }
            return;
        }
        if (++m_next < m_steps.size())
            StartStep();
        else
            m_timer.stop();
    }

    QVector<Step> m_steps;
    int m_next = 0;
    QProcess m_tool;
    QTimer m_timer;
    QElapsedTimer m_step_clock;
    QString m_failure;
};

QStringList MoveTo(const QPoint& point)
{
    return {"mousemove", QString::number(point.x()), QString::number(point.y())};
}

QString PixelsMd5(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

Q_DECLARE_METATYPE(CBData)

// Rows of the real main window dragged with a real pointer (xdotool) out into
// another program, on a desktop with a window manager.
class TestDetailsDragOut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowDropsItsItemInAnotherProgram_data();
    void rowDropsItsItemInAnotherProgram();
    void rowRemovedDuringThePressDragsNothing();

private:
    void ShowHistory(const QVector<CBData>& rows);
    QQuickItem* RowItem(int row) const;
    bool DragRunning() const;
    bool Printed(const QString& start) const;
    // Press on the row, move right a little until the drag runs, then over to
    // the target and let go there.
    QVector<PointerScript::Step> DragSteps(QQuickItem* row);

    TestDesktop m_desktop;
    MainWindowDriver m;
    DropTarget m_target;
};

void TestDetailsDragOut::initTestCase()
{
    QVERIFY(m_desktop.Start());
    QVERIFY(m_target.Start(QRect(900, 200, 300, 300)));
    QVERIFY(m.app.Start());
    m.Window()->setPosition(20, 60);
}

void TestDetailsDragOut::cleanupTestCase()
{
    QVERIFY2(m.app.Warnings().isEmpty(), qPrintable(m.app.Warnings().join('\n')));
}

void TestDetailsDragOut::ShowHistory(const QVector<CBData>& rows)
{
    QVERIFY(m.ShowRows(rows));
    QTRY_VERIFY(RowItem(rows.size() - 1));
    QVERIFY(!m.Window()->geometry().contains(m_target.Centre()));
}

// The row's ItemDelegate, once it is laid out.
QQuickItem* TestDetailsDragOut::RowItem(int row) const
{
    auto* loader = m.Eval(QString("lists_container.getCurList().itemAtIndex(%1)").arg(row)).value<QQuickItem*>();
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
}

bool TestDetailsDragOut::DragRunning() const
{
    QObject* helper = m.app.Context()->contextProperty("m_drag").value<QObject*>();
    return helper && helper->findChild<QDrag*>();
}

bool TestDetailsDragOut::Printed(const QString& start) const
{
    for (const QString& line : const_cast<DropTarget&>(m_target).Lines()) {
        if (line.startsWith(start))
            return true;
    }
    return false;
}

QVector<PointerScript::Step> TestDetailsDragOut::DragSteps(QQuickItem* row)
{
    const QPoint from = row->mapToGlobal(QPointF(row->width() / 3, row->height() / 2)).toPoint();
    const QPointer<QQuickItem> pressed(row);
    QVector<PointerScript::Step> steps{
        {MoveTo(from), [pressed] { return pressed && pressed->property("hovered").toBool(); }},
        {{"mousedown", "1"}, [pressed] { return pressed && pressed->property("pressed").toBool(); }},
    };
    // Sideways, so the list does not take the move for a flick.
    for (int dx = 3; dx <= 15; dx += 3)
        steps.append({MoveTo(from + QPoint(dx, 0)), nullptr});
    steps.last().done = [this] { return DragRunning(); };
    const QPoint to = m_target.Centre();
    const QPoint start = from + QPoint(15, 0);
    for (int i = 1; i <= 10; ++i)
        steps.append({MoveTo(start + (to - start) * i / 10), nullptr});
    steps.last().done = [this] { return Printed("enter"); };
    steps.append({{"mouseup", "1"}, [this] { return Printed("drop "); }});
    return steps;
}

void TestDetailsDragOut::rowDropsItsItemInAnotherProgram_data()
{
    QTest::addColumn<CBData>("item");
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(QColor("#2a6f97"));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.setPixelColor(x, y, QColor("#f4a261"));
    QTest::newRow("text") << TextRow("words to drop elsewhere");
    QTest::newRow("picture") << PictureRow(picture);
}

void TestDetailsDragOut::rowDropsItsItemInAnotherProgram()
{
    QFETCH(CBData, item);
    ShowHistory({TextRow("on top"), item, TextRow("below")});
    m_target.Lines().clear();

    PointerScript script;
    script.Run(DragSteps(RowItem(1)));
    QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 60000);
    QVERIFY2(script.Failure().isEmpty(), qPrintable(script.Failure()));

    const QJsonObject drop = m_target.Drop();
    if (item.type == CBData::Text) {
        QCOMPARE(drop["text"].toString(), item.plain);
        QVERIFY(drop["urls"].toArray().isEmpty());
    } else {
        const QString file = ItemPicturePath(item.md5);
        QCOMPARE(drop["urls"].toArray(), QJsonArray{QUrl::fromLocalFile(file).toString()});
        QCOMPARE(drop["text"].toString(), file);
        QVERIFY(drop["formats"].toArray().contains("image/png"));
        const QImage stored(file);
        QCOMPARE(drop["image_size"].toString(), QString("%1x%2").arg(stored.width()).arg(stored.height()));
        QCOMPARE(drop["image_md5"].toString(), PixelsMd5(stored));
    }
    // Only copied: the item stays where it was.
    QCOMPARE(m.History().rowCount(), 3);
    QCOMPARE(m.History().getMd5(1), item.md5);
    QTRY_VERIFY(!DragRunning());
}

void TestDetailsDragOut::rowRemovedDuringThePressDragsNothing()
{
    ShowHistory({TextRow("first"), TextRow("removed while pressed"), TextRow("third")});
    m_target.Lines().clear();
    const QPointer<QQuickItem> row = RowItem(1);

    // Press on the row, take its item away (the row goes), then move out and let go.
    QVector<PointerScript::Step> steps = DragSteps(row);
    steps.resize(2);
    steps[1].done = [this, row] {
        if (!row || !row->property("pressed").toBool())
            return false;
        m.History().removeItem(1);
        return true;
    };
    // The pointer stays where it was pressed until the list has let the row go.
    const QPoint from = row->mapToGlobal(QPointF(row->width() / 3, row->height() / 2)).toPoint();
    steps.append({MoveTo(from), [row] { return row.isNull(); }});
    for (int i = 1; i <= 10; ++i)
        steps.append({MoveTo(from + (m_target.Centre() - from) * i / 10), nullptr});
    steps.append({{"mouseup", "1"}, nullptr});
    PointerScript script;
    script.Run(steps);
    QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 60000);
    QVERIFY2(script.Failure().isEmpty(), qPrintable(script.Failure()));
    QVERIFY(!DragRunning());
    QCOMPARE(m.History().rowCount(), 2);

    // The next drag is the first thing the target hears of.
    PointerScript next;
    next.Run(DragSteps(RowItem(1)));
    QTRY_VERIFY_WITH_TIMEOUT(next.Finished(), 60000);
    QVERIFY2(next.Failure().isEmpty(), qPrintable(next.Failure()));
    QCOMPARE(m_target.Lines().first(), QString("enter"));
    QCOMPARE(m_target.Drop()["text"].toString(), QString("third"));
    QCOMPARE(m_target.Lines().filter("drop ").size(), 1);
}

QTEST_MAIN(TestDetailsDragOut)
#include "tst_detailsdragout.moc"
