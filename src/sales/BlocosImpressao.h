#pragma once
// The blocks that the order and quote printouts have in common: where a piece goes (with the second
// copy of "Duas vias"), the page breaks, the customer block of the header, the cells of a heading or
// an item line, the amounts of an item line and the services table.
//
//   TSaida out{rdp};
//   TPaginaVenda pg(out);
//   ImprimeCliente(out, pg.Linha, cliente, formato);
//   ImprimeCelulas(out, L, {{1, local, 10}, {12, codigo, 8}});
//   ImprimeValores(out, L, kValores96, qtd, preco, desconto, total);
#include "platform/ImpressoraTexto.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <initializer_list>

namespace orv::vendas {

// Prints each piece at its line and, for "Duas vias", again 36 lines lower.
struct TSaida {
    TImpressoraTexto& rdp;
    bool Dupla = false;
    void Imprime(int l, int c, const QString& t);
    void Estilo(int l, int c, const QString& t, TEstilos e);
    void Valor(int l, int c, const QString& m, double v);
};

// The line in hand and the page number of one printout. A new page starts with "FOLHA : n" and the
// break text, dashes across the page below it.
struct TPaginaVenda {
    explicit TPaginaVenda(TSaida& saida) : out(saida) {}
    TSaida& out;
    int Linha = 2, Pagina = 1;
    QString Quebra;
    int Largura = 96;
    // `linha`: where the page-break header goes (2, or lower on the layouts whose footer starts it).
    void Nova(int linha = 2);
    // After an item line: the items run down to line 31.
    void ProximaItem();
    void ProximaRodape(int limite);
    // The totals start on line `linha` of the page they fit on.
    void InicioTotais(int linha);
    QString Tracos() const { return QString(Largura, QLatin1Char('-')); }
};

// "CNPJ: 12345678/0001-95" or "CPF: 123456789-09", whichever the customer has.
QString DocumentoCliente(const QString& cnpj, const QString& cpf);

// What the customer block of a header prints, already in the layout's own form.
struct TClienteImpressao {
    QString Codigo, Nome, CNPJ, CPF;
    QString Endereco;        // the whole address text after the label, cut with it to 55 characters
    QString NumEnd, Compl;   // printed on a line of their own when the layout asks for it
    QString IE, Bairro, Cidade, UF, Fone, CEP, Vendedor;
    QString Data, Hora;      // as printed; empty prints nothing
    bool Cancelado = false;
    QString CondPag, Finalizadora;
    QString Veiculo;         // the vehicle line; empty: none
};

// How a layout prints the customer block.
struct TFormatoCliente {
    QString RotuloEndereco = QStringLiteral("ENDERECO: ");
    bool LinhaNumero = false;   // "NUM: " and "COMPL: " on a line below the address
    int ColunaHora = 86;
    bool ClienteNegrito = false, VendedorNegrito = false;
    bool FinalizadoraNegrito = false, VeiculoNegrito = false;
};

// From the customer line at `L` down to the seller's line ("CANCELADO" beside it); `L` ends on the
// line after it.
void ImprimeCliente(TSaida& out, int& L, const TClienteImpressao& c, const TFormatoCliente& f);

// Below the customer block: "FORMA PAG: " with the condition and "FINALIZADORA: " with the payment
// form, the vehicle line when there is one, and dashes `largura` wide; `L` ends on the dashes.
void ImprimePagamento(TSaida& out, int& L, int largura, const TClienteImpressao& c, const TFormatoCliente& f);

// One piece of a heading or an item line: its column and its text, cut to `Largura` characters
// (0: whole). An empty text prints nothing, so a column left out is an empty cell.
struct TCelula {
    int Coluna;
    QString Texto;
    int Largura = 0;
};
void ImprimeCelulas(TSaida& out, int L, std::initializer_list<TCelula> celulas);

// Where the amounts of an item line go: the headings "QTD", "PR VENDA", "DESC", "TOTAL" and the
// values below them, right-aligned by their masks. A column of 0 is not printed.
struct TColunasValores {
    int TituloQtd, TituloPreco, TituloDesconto, TituloTotal;
    int Qtd, Preco, Desconto, Total;
    const char* MascaraDesconto;
    const char* MascaraQtd = "###0.00";
    const char* MascaraValor = "###0.00";   // price and total
};
inline constexpr TColunasValores kValores96{69, 74, 85, 91, 65, 75, 84, 89, "#0.00"};
inline constexpr TColunasValores kValores132{101, 108, 117, 126, 101, 108, 116, 124, "#0.00"};
// Columns that hold a shop's amounts: 9.999.999,99 in every amount column and 99.999,999 in the
// quantity, each right-aligned with a blank before the next, the 96 columns' total ending where it
// always did; the text beside them (ending at kFimTextoLargo) is cut instead.
inline constexpr TColunasValores kValoresLargos96{60, 66, 81, 91, 54, 64, 75, 86, "######0.00", "#####0.00", "######0.00"};
inline constexpr int kFimTextoLargo = 52;

// `qtd`: the quantity's heading as the layout writes it ("QTD" or "Qtd").
void ImprimeTitulosValores(TSaida& out, int L, const TColunasValores& c, const QString& qtd = QStringLiteral("QTD"));
void ImprimeValores(TSaida& out, int L, const TColunasValores& c, double qtd, double preco, double desconto, double total);

// A subtotal below the amounts of column 89: dashes, then the value (right-aligned by "###0.00"
// when `alinhado`, otherwise as the number is written). `L` ends on the line after it. With
// `largas`: under their total column, as wide as it.
void ImprimeSubtotal(TSaida& out, int& L, double valor, bool alinhado, const TColunasValores* largas = nullptr);

// A service line of a printout.
struct TServicoImpressao {
    QString Descricao, Aplicadores;   // installers already joined by "/"
    double Qtd = 0, Valor = 0, Desconto = 0;
    double PrecoInf = 0;              // the price typed for the service, before the condition's rate
};

// The service lines that `sql` reads (description, three installers, quantity, value, typed price,
// discount), the installers' names joined by "/" and cut to 35 characters.
QVector<TServicoImpressao> LeServicosImpressao(const QString& sql, const QVariantList& parametros, QSqlDatabase db);

// How the services table of a layout prints.
struct TFormatoServicos {
    bool Tracos = true;          // dashes under the heading
    bool PrecoDigitado = false;  // lines totalled at PrecoInf instead of the value shown
    bool Alinhado = true;        // the services' subtotal right-aligned
    // The amounts right-aligned in these columns (and the installers cut before them) instead of
    // written from the layout's fixed positions.
    const TColunasValores* Colunas = nullptr;
};

// The services table of the 96-column layouts after a line left blank: heading, a line per service
// and the services' subtotal. Each line's total is added to `corrente`; returns the services' sum.
double ImprimeServicos96(TSaida& out, TPaginaVenda& pg, const QVector<TServicoImpressao>& servicos, const TFormatoServicos& f,
                         double& corrente);

// The services table of the 132-column workshop layouts: "Total Produtos: " with `totalProdutos`
// when the products' subtotal `subtotal` is above 0, the table, and "Total Servicos: ". Each line's
// total is added to `corrente` when given; returns the services' sum.
double ImprimeServicos132(TSaida& out, TPaginaVenda& pg, const QVector<TServicoImpressao>& servicos, double subtotal,
                          double totalProdutos, bool alinhado, double* corrente);

}  // namespace orv::vendas
