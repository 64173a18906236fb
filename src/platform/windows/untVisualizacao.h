#pragma once
// "Visualização de Impressão": the preview of a text-printer document. Opens on page 1 and renders
// only the page on screen; pages, zoom, printing on a chosen printer (raw Epson bytes for dot-matrix
// printers, Qt page printing for the others), saving the document, opening a saved one and
// searching. A failure (printer missing or refusing, a file that is not ours) is shown and the
// document on screen stays as it was.
//
//   orv::InstalaVisualizacao();          // once, at program start: TImpressoraTexto::Fecha() previews
//   orv::VisualizaDocumento(doc);        // or directly, modal
#include "platform/ImpressoraTexto.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmVisualizacao;
}

class QPrinter;

namespace orv {

class TPaginaVisualizacao;

class TfrmVisualizacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVisualizacao(std::shared_ptr<TDocumentoTexto> doc, QWidget* parent = nullptr);
    ~TfrmVisualizacao() override;

    std::shared_ptr<TDocumentoTexto> Documento() const { return m_doc; }
    int Pagina() const { return m_pagina; }  // 0-based
    void IrParaPagina(int pagina);
    void DefineZoom(int percentual);         // -1: page width
    // Finds the text after the last match (from the current page); false when not found
    // ("Texto não encontrado!" is shown).
    bool Procura(const QString& texto);
    bool Imprime(const QString& impressora);    // false after showing the error
    bool GravaArquivo(const QString& arquivo);  // false after showing the error
    bool AbreArquivo(const QString& arquivo);   // false after showing the error; the document stays
    // While the job still places pages: n complete pages shown, printing, saving and searching
    // wait, and the "ocupado" property is set. A negative n: the document is whole.
    void DefinePaginasProntas(int n);
    bool EmAndamento() const { return m_prontas >= 0; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AtualizaPagina();
    void AtualizaContagem();
    void AjustaTamanho();
    // The tool bar's groups in as many rows as the width needs, each button and caption whole.
    void MontaBarra();
    void ArrumaBarra(int largura);
    int Paginas() const { return m_prontas >= 0 ? m_prontas : m_doc->QuantidadePaginas(); }
    std::unique_ptr<Ui::TfrmVisualizacao> ui;
    std::shared_ptr<TDocumentoTexto> m_doc;
    TPaginaVisualizacao* m_folha = nullptr;
    int m_pagina = 0;
    int m_zoom = -1;
    int m_prontas = -1;
    int m_achouPagina = -1, m_achouLinha = -1, m_achouColuna = -1;
    QList<QWidget*> m_grupos;        // navigation, zoom and printer, printing and files, search and close
    QList<int> m_linhasBarra;        // the row of each group as last arranged
};

// Shows the document modally.
void VisualizaDocumento(std::shared_ptr<TDocumentoTexto> doc);
// The preview of a job still placing pages (TImpressoraTexto's TAcompanhamentoImpressao).
std::unique_ptr<TAcompanhamentoImpressao> AbreVisualizacaoEmAndamento(std::shared_ptr<TDocumentoTexto> doc);
// Prints a document through Qt's page printing on a named printer (or into a PDF file when the
// name ends in ".pdf"). Throws EOrvalis.
void ImprimeGrafico(const TDocumentoTexto& doc, const QString& impressora);
// What a print dialog chose: the printer's name, or the PDF file's path (".pdf" added when the
// clerk left it out) when "print to file" was chosen; a machine without printers still prints so.
QString DestinoEscolhido(const QPrinter& impressora);
// Installs the preview (also the one that opens on page 1) and the graphic printing as the text
// printer's hooks.
void InstalaVisualizacao();

}  // namespace orv
