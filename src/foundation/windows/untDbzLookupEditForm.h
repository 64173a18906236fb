#pragma once
// The pop-up list of a lookup edit: one for the whole program, made anew for every lookup.
#include <QDialog>
#include <functional>

namespace Ui {
class TfrmDbzLookupEditForm;
}
class QLineEdit;
class QTableView;
class QFrame;
class QPushButton;

class TfrmDbzLookupEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDbzLookupEditForm(QWidget* parent = nullptr);
    ~TfrmDbzLookupEditForm() override;

    QLineEdit* edLookUp() const;
    QTableView* dbgrList() const;
    QFrame* pnEdit() const;
    QFrame* pnButtons() const;
    QPushButton* btnOk() const;
    QPushButton* btnCancel() const;

    // 1 modal, 2 modeless.
    int ShowMode = 1;
    bool AutoSize = false;
    // Enter in the search box (the list is refreshed by the edit).
    std::function<void(const QString&)> AoPesquisar;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Ui::TfrmDbzLookupEditForm* ui;
};

extern TfrmDbzLookupEditForm* frmDbzLookupEditForm;
