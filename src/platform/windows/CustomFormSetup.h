#pragma once
// "Opções de Saída": where a graphic report goes (printer, screen or a PDF/HTML file), copies, and,
// when called from the preview's print, which pages.
#include "platform/RelatorioGrafico.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TCustomSetupForm;
}

namespace orv {

class TCustomSetupForm : public QDialog {
    Q_OBJECT
public:
    // totalPaginas > 0: called from the preview, the range page is offered.
    TCustomSetupForm(const TOpcoesRelatorio& opcoes, int totalPaginas = 0, QWidget* parent = nullptr);
    ~TCustomSetupForm() override;

    TEscolhaSaida Escolha() const { return m_escolha; }
    bool TemImpressora() const { return !m_impressora.isEmpty(); }
    // Printer names offered; tests and machines without CUPS have none.
    static QStringList Impressoras();

private:
    void AtualizaImpressora();
    void AtualizaOK();
    void Procura();
    void Confirma();
    std::unique_ptr<Ui::TCustomSetupForm> ui;
    TOpcoesRelatorio m_opcoes;
    int m_totalPaginas;
    QString m_impressora;
    TEscolhaSaida m_escolha;
};

}  // namespace orv
