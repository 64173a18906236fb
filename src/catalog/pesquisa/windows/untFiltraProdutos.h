#pragma once
// The product filter dialog and FiltraProdutos, the one routine through which product lists and
// maintenance windows get the statement of the products to work on:
//
//   orv::TFiltroSQL f;
//   if (orv::FiltraProdutos(f, QString())) { QSqlQuery q = orv::AbreFiltro(f); ... }
//   orv::FiltraProdutos(f, "15");     // the single product, without showing anything
#include "catalog/pesquisa/FiltroProdutos.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmFiltraProdutos;
}

namespace orv {

// Fills Alvo (cleared first) from the dialog, or at once for CodPro; true when it holds a statement.
bool FiltraProdutos(TFiltroSQL& Alvo, const QString& CodPro = QString(), QWidget* parent = nullptr);

class TfrmFiltraProdutos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltraProdutos(TFiltroSQL& alvo, QWidget* parent = nullptr);
    ~TfrmFiltraProdutos() override;
    void btnConfirmarClick();
    TFiltroProdutos Campos() const;
    Ui::TfrmFiltraProdutos* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MoveItem(bool paraDestino);
    std::unique_ptr<Ui::TfrmFiltraProdutos> m_ui;
    TFiltroSQL& m_alvo;
};

}  // namespace orv
