#pragma once
// "Importação de xml": every product line of a supplier's NF-e related to a product of the
// catalogue before the invoice is written. Left, the document's lines; right, the candidates of the
// current line (the supplier's saved relation, else reference, similar code or the line's product).
// Enter on a candidate relates it; "Salvar relacionados" remembers the relations for the supplier.
#include "purchasing/invoices/ImportacaoXML.h"

#include <QDialog>

namespace Ui {
class TfrmProdutosNFE;
}

class TfrmProdutosNFE : public QDialog {
    Q_OBJECT
public:
    TfrmProdutosNFE(int codFor, const QString& numNF, QList<orv::TLinhaXML>& linhas, QWidget* parent = nullptr);
    ~TfrmProdutosNFE() override;
    bool Confirmado() const { return m_confirmado; }

    void BuscaProdutosRelacionados();
    void RelacionaCandidato();
    void btnBuscarProdutoClick();
    void btnCadastroProdutosClick();
    void btnExcluirRelacaoClick();
    bool btnSalvarRelacionadosClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    Ui::TfrmProdutosNFE* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraLinha(int linha);
    int LinhaAtual() const;
    void MostraCandidatos(const orv::TCandidatosXML& c);

    int m_codFor;
    QString m_numNF;
    QList<orv::TLinhaXML>& m_linhas;
    QList<orv::TCandidatoXML> m_candidatos;
    bool m_confirmado = false;
};

namespace orv {
// Runs the dialog on the work set; true when the user confirmed with every line related.
bool RelacionaProdutos(int codFor, const QString& numNF, QList<TLinhaXML>& linhas, QWidget* pai = nullptr);
}  // namespace orv
