#pragma once
// Filter of the list: conditions "field, operator, value" joined by E/OU become a row filter.
#include <QDialog>
#include <vector>

namespace Ui {
class TfrmSelecionar;
}
class TfrmLista;
class QComboBox;
class QTableWidget;

class TfrmSelecionar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionar(TfrmLista* lista);
    ~TfrmSelecionar() override;
    QTableWidget* sgSelecionar() const;
    int NumCondicoes() const;
    QString Celula(int linha, int coluna) const;

    // What the three drop-down lists do when an item is chosen on a row.
    void EscolheCampo(int linha, const QString& rotulo);  // empty: removes the condition
    void EscolheOperador(int linha, const QString& operador);
    void DefineValor(int linha, const QString& valor);
    void EscolheLigacao(int linha, const QString& ligacao);  // "E", "OU" or empty
    void btnOkClick();
    void btnLimparClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CelulaClicada(int linha, int coluna);
    void EscondeListas();
    void Mostra(QComboBox* cb, int linha, int coluna);
    void NovaLinha();
    Ui::TfrmSelecionar* ui;
    TfrmLista* m_lista;
    QComboBox *cbCampos, *cbOpArit, *cbOpLogicos;
    std::vector<QStringList> m_salvas;
    bool m_exataSalva = false, m_caixaSalva = false;
    int m_linhaLista = -1;
};
