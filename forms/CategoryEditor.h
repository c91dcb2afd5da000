#pragma once

#include "BaseDlg.h"

#include <QIcon>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class TCategoryKind;
class TTreeNode;
class TTreeView;

// The editor of one category tree: the tree, the selected category's name
// and four buttons that add, rename and delete categories. The twins derive
// from it and own their category object over tv1.
class TFormCategoryEditor : public TFormBaseDlg {
    Q_OBJECT
public:
    TTreeView* tv1;
    std::vector<QIcon> il1;
    QWidget* pnl1;
    QLabel* Label1;
    QLabel* LabName;
    QPushButton* btnAdd;
    QPushButton* btnAddChild;
    QPushButton* btnUpdate;
    QPushButton* btnDel;

    QString FTypeCaption;

    void tv1Change(TTreeView* Sender, TTreeNode* Node);
    void btnAddClick();
    void btnAddChildClick();
    void btnUpdateClick();
    void btnDelClick();

protected:
    // Where the button panel stands in the tab order.
    enum class TButtonsTab { BeforeTree, AfterTree };

    TFormCategoryEditor(TButtonsTab buttonsTab, QWidget* parent);

    // Names the kind, then makes the category object over tv1 and loads it.
    void FormCreate(const QString& typeCaption);
    // Makes the derived editor's own category object over tv1.
    virtual TCategoryKind& CreateCategory() = 0;
    // Releases the category object.
    virtual void FormClose() = 0;
    // Every way out (Cancel, Escape, the close box) ends here.
    void done(int result) override;

private:
    TCategoryKind* FCategory = nullptr;  // the derived editor's, while it is open

    void createControls(TButtonsTab buttonsTab);
    void createButtonPanel();
    // Asks for a name in the input box captioned `action` + kind caption;
    // false when the box ends with Cancel.
    bool AskName(const QString& action, QString& name);
};
