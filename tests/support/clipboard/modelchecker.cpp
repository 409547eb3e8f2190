/*
 * Pairs Qt's model tester, which reports through QtTest, with a check of moves of its own. Just
 * before rows move, it records each row's persistent index and md5 role. Once the move is over, it
 * checks that each recorded index still reaches the same md5. Both connections use the tester as
 * their context, so they end with the checker.
 */
#include "support/clipboard/modelchecker.h"

#include "clipboard/ccilpboardlistmodel.h"

#include <QTest>

#include <utility>

ModelChecker::ModelChecker(QAbstractItemModel* model)
    : m_model(model)
    , m_tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest)
{
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, &m_tester, [this] { NoteRows(); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_tester, [this] { CheckMovedRows(); });
}

void ModelChecker::NoteRows()
{
    m_before_move.clear();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const QModelIndex row = m_model->index(i, 0);
        m_before_move.append({QPersistentModelIndex(row), row.data(CCilpboardListModel::Md5Role).toString()});
    }
}

void ModelChecker::CheckMovedRows()
{
    // The snapshot is taken and cleared in one step, so a moved signal with no note before it
    // checks nothing.
    const auto before = std::exchange(m_before_move, {});
    for (const auto& [row, md5] : before) {
        const QString found = row.data(CCilpboardListModel::Md5Role).toString();
        // The failure message names the row where the index now points.
        QVERIFY2(found == md5,
                 qPrintable(QString("the item of a moved row is not at its index (row %1)").arg(row.row())));
    }
}
