#pragma once
// The merge windows of the catalogue registries ("Unificar descrições", "Unificar modelos",
// "Unificar fabricantes"): the whole registry listed with a mark per row, a destination entry, and
// Confirmar folding the marked entries into it.
#include "pricing/ManutencaoProdutos.h"

#include <QList>
#include <QMap>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmUniRegistro;
}

namespace orv {

class TfrmUniRegistro : public QWidget {
    Q_OBJECT
public:
    TfrmUniRegistro(TRegistroUnificado registro, QWidget* parent = nullptr);
    ~TfrmUniRegistro() override;
    Ui::TfrmUniRegistro* ui() const { return m_ui.get(); }

    void CarregaLista();
    void AlternaMarca();
    QList<int> Marcados() const;
    void Confirmar();
    bool BuscaDestino();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AbrePesquisa(const QString& letra);
    void FechaPesquisa(bool procurar);
    bool LetraDePesquisa(const QKeyEvent* k) const;
    TRegistroUnificado m_registro;
    std::unique_ptr<Ui::TfrmUniRegistro> m_ui;
    QList<TEntradaRegistro> m_lista;
    int m_colunaOrdem = -1;
    QMap<int, bool> m_direcoes;
};

}  // namespace orv
