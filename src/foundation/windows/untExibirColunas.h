#pragma once
// The column choice (TfrmExibirColunas, "Exibir colunas") and the column totals (TfrmTotalizadores,
// "Totalizadores") of the report window: one checked item per column. The marks go back into the
// records when the dialog closes by either button; the report window applies them only after
// "Confirmar".
#include <QDialog>
#include <QList>
#include <QString>

namespace Ui {
class TfrmExibirColunas;
}
class QListWidget;

struct TColuna {
    int Item = 0;       // the grid column's position
    QString Titulo;
    bool Marcada = true;
};

class TfrmExibirColunas : public QDialog {
    Q_OBJECT
public:
    TfrmExibirColunas(QWidget* owner, QList<TColuna>& colunas);
    ~TfrmExibirColunas() override;
    QListWidget* chlColunas() const;

protected:
    void done(int r) override;

private:
    Ui::TfrmExibirColunas* ui;
    QList<TColuna>& m_colunas;
};

class TfrmTotalizadores : public TfrmExibirColunas {
    Q_OBJECT
public:
    TfrmTotalizadores(QWidget* owner, QList<TColuna>& colunas);
};
