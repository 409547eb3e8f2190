import QtQuick 2.12

// A main-window list that reports its rows' actions through the signal hub.
MainViewList {
    id: root

    onSigCopyBtnClicked: m_utilities.sigActivateItem(model, index)
    onSigClearDetails: m_utilities.sigClearDetails()
    onSigRowCountChanged: m_utilities.sigModelRowCountChanged(model)
}
