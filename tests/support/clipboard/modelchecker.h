#pragma once

#include <QAbstractItemModelTester>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

// Watches a clipboard list, or a view of one, for as long as it lives and fails the
// test at the first row signal that does not match the rows: Qt's model tester
// checks insertions, removals and changes (rows that are not there, a count that
// does not add up). Qt 5's tester does not follow moves, so here every row's
// persistent index, as a view keeps its current row, must still find that row's
// item (by its md5 role) once a move is over.
class ModelChecker
{
public:
    explicit ModelChecker(QAbstractItemModel* model);
    ModelChecker(const ModelChecker&) = delete;
    ModelChecker& operator=(const ModelChecker&) = delete;

private:
    void NoteRows();
    void CheckMovedRows();

    QPointer<QAbstractItemModel> m_model;
    QAbstractItemModelTester m_tester;
    // Each row's index and identity before the move under way.
    QVector<QPair<QPersistentModelIndex, QString>> m_before_move;
};
