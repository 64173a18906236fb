#pragma once
// The quote item editor's fields and their links, without a window: quantity, unit price (first or
// second sale price), discount in percent and in money, net unit price and line total follow each
// other as the seller leaves a field. The dialog holds one TEditaItem, copies its texts to the
// controls and moves the focus where the answer says; tests drive it the same way.
//
//   TEditaItem e("O", produto, regras, 6);
//   e.Prepara(3, 20, 10);               // a line of 3 x 20,00 at 10 %
//   e.TotalItem == "54,00"; e.VlrLiq == "18,00"
//   e.Entra(TCampoItem::Quantidade); e.Quantidade = "8";
//   e.SaiQuantidade();                  // "Quantidade deve ser múltiplo de 6", focus back on it
//
// Confirming (TTerminalVendas::GravaItem) writes the header when the quote is new, the line, the
// service order's stock and the audit of a released discount in one transaction.
#include "sales/RegrasVenda.h"

#include <QString>
#include <optional>

namespace orv::vendas {

enum class TCampoItem { Nenhum, Quantidade, Preco, PercDesconto, VlrDesconto, VlrLiq, TotalItem };

// The product as the editor needs it.
struct TProdutoItem {
    int CodPro = 0;
    QString CodProFabr;
    double PreVenda = 0, PreVenda2 = 0;   // the product's stored first and second sale prices
    bool PrecoTravado = false;            // TRAVAPRECO 'S'
    bool PermiteDesconto = true;          // PERMITEDESC 'S'
    double DescontoMaximo = 0;            // PRODUTOS.DESCONTOMAXIMO
};

// What the terminal, the settings and the user's rights decide.
struct TRegrasItem {
    double Taxa = 0;                      // the condition's rate (discount positive, surcharge negative)
    int MostrarPreco = 0;                 // CONDPAG.MOSTRARPRECO
    bool CondicaoPermiteDescGeral = true; // CONDPAG.PERMDESCGERAL 'S': line limits apply, else the limit is 0
    bool SegundoPreco = false;            // the terminal offers the second price (setting and right PE6)
    bool OrdemServico = false;
    int PrecoFixo = 2;                    // CONFIG.PRECOOS / PRECOPED: 0 first, 1 second, 2 both
    QString TipoDesconto;                 // CONFIG.TIPODESCONTO
    double LimiteCliente = 0;             // CLIENTES.LIMITEDESCONTO
    bool DireitoPE1 = false;              // may exceed the limit ...
    bool SenhaAcimaDescMax = false;       // ... unless CONFIG.SENHAACIMADESCMAX = 'S'
    bool DireitoPE9 = false;              // may sell a locked price below its reference
};

// A confirmed edit, as TTerminalVendas::GravaItem writes it.
struct TItemEditado {
    QString Origem;                 // "P", "O" or "S"
    int CodPro = 0;
    double Qtd = 0, PreVenda = 0, Desconto = 0, PrecoInf = 0;
    bool QtdAlterada = true;        // "O": the quantity differs from the one the editor opened with
    QString Supervisor;             // who released a discount above the limit; empty: none
    QString TextoDesconto;          // the percent as the field shows it, for the audit
    std::optional<int> CodAplic;    // the installer chosen in the editor
};
inline const QString kMsgItemCotado = QStringLiteral("Item já cotado! Deseja Sobrepor?");
inline const QString kMsgItemExcluidoOutroTerminal = QStringLiteral("Item excluído por outro terminal");
// What a line took from stock (ORCAMENTOSITENS.QTDESTOQUE): only a service order's product lines
// take any, and a writer that took stock records it; a line that recorded nothing took nothing.
double EstoqueTomado(bool ordemServico, int codPro, const std::optional<double>& registrado);

class TTerminalVendas;
// The product as stored (first and second price, flags, maximum discount, sales multiple in QtdMult).
TProdutoItem LeProdutoItem(int codPro, int* qtdMult = nullptr);
// The rules of the terminal's quote: its condition, customer, settings and the logged user's rights.
// The second price is left to the window, which knows whether the terminal offers it.
TRegrasItem LeRegrasItem(const TTerminalVendas& t);

inline const QString kMsgLimiteDesconto = QStringLiteral("Desconto acima do limite máximo. Solicitar liberação?");

class TEditaItem {
public:
    TEditaItem(const QString& origem, const TProdutoItem& produto, const TRegrasItem& regras, int qtdMultipla);

    const QString Origem;     // "P" product search, "O" a quote line, "S" a sales suggestion
    const TProdutoItem Produto;
    const TRegrasItem Regras;
    const int QtdMultipla;    // 0 or 1: no multiple

    // The fields' texts, with the decimal comma.
    QString Quantidade, Preco, PercDesconto = QStringLiteral("0,0000"), VlrDesconto = QStringLiteral("0,00"), VlrLiq,
                                TotalItem;
    int IndicePreco = 1;                  // which sale price the price field holds
    bool AlternaVisivel = false;          // "F4 - Alternar preço"
    bool AlternaHabilitado = true;
    QString QtdInicial;
    QString TextoAnterior;
    bool DescontoLiberado = false;
    QString Supervisor;                   // who released the discount
    TAutorizador Autoriza;                // the supervisor's release (title, right of module 1)

    // Fills the fields from the caller's quantity, price and discount (the line's or the search's).
    void Prepara(double qtd, double preco, double desconto = 0);
    // As the dialog shows: the F4 label and the price fixed by the settings.
    void AoMostrar();
    QString TituloPreco() const;

    // Entering a field remembers what it held; leaving answers where the focus must go (Nenhum:
    // wherever the seller moved it).
    void Entra(TCampoItem campo);
    TCampoItem SaiQuantidade();
    TCampoItem SaiPreco();
    TCampoItem SaiDesconto(TCampoItem campo);   // PercDesconto or VlrDesconto
    TCampoItem SaiTotal();
    TCampoItem SaiLiquido();
    TCampoItem VendaPorPreco();                 // F3: the wanted unit price typed into the value field
    bool AlternaPreco();                        // F4
    // The checks of "Confirmar"; Nenhum when the line may be written.
    TCampoItem Valida();

    double Qtd() const;
    double PrecoUnitario() const;
    double Percentual() const;
    double Total() const;
    // The price before the condition's rate, as re-pricing reads it back.
    double PrecoInf() const;

private:
    TCampoItem Recalcula(bool resetaDesconto);
    QString m_entrada;   // the quantity or price text when its field was entered
    TCampoItem RegrasDesconto(bool doPercentual, bool forca);
    bool VerificaMultiplo();
};

}  // namespace orv::vendas
