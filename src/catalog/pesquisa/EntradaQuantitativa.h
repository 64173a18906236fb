#pragma once
// Stock count: the list of products being counted, the per-product changes ("Atualizar",
// "Acrescentar"), the barcode collector file and "Executar", and the divergence list.
// The window (untEntradaQuantitativa) shows TContagem's rows in its grid and calls these.
#include "catalog/pesquisa/FiltroProdutos.h"
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace orv {

class TImpressoraTexto;

inline const QString kHistAtualizar = QStringLiteral("ENTR. QUANTITATIVA ATUALIZAR");
inline const QString kHistAcrescentar = QStringLiteral("ENTR. QUANTITATIVA ACRESCENTAR");
inline const QString kHistArquivo = QStringLiteral("ENTR. QUANTITATIVA ARQUIVO");

struct TLinhaContagem {
    int CodPro = 0;
    QString CodProFabr;
    QString ReferenciaInterna;
    double Estoque = 0;           // working quantity: the stock, or the count in collector mode
    QString Local;
    QString DescDescPro;
    double EstoqueAnterior = 0;   // the stock when the row was loaded; never refreshed
    QString DesFabr;
};

// ---- Collector file ------------------------------------------------------------------------------
// One scanned unit per line: its first 13 characters, trimmed, are the EAN-13 code; anything after
// them (a quantity, a separator) is ignored.
struct TLeituraColetor {
    QStringList Codigos;          // one per unit, in file order
    QStringList Ignoradas;        // "Linha 3: ..." for each line that could not be read
};
TLeituraColetor LeArquivoColetor(const QStringList& linhas);
// Reads the file (Latin-1 or UTF-8 text). Throws EOrvalis when it cannot be opened.
QStringList LinhasArquivo(const QString& caminho);

// Result of writing a count row.
struct TFalhaContagem {
    int CodPro = 0;
    QString Motivo;
};

class TContagem {
public:
    explicit TContagem(QSqlDatabase db = zcnOrvalis()) : m_db(db) {}

    std::vector<TLinhaContagem> Linhas;
    bool ModoColetor = false;

    // Replaces the rows with the products of a filter statement (FiltraProdutos).
    void CarregaFiltro(const TFiltroSQL& filtro);
    void Limpa();   // "Limpar": back to normal mode, no rows

    // Who holds the product's lock; empty when free.
    QString TitularTrava(int codPro) const;
    static QString MensagemTrava(const QString& titular);

    // "Atualizar" / "Acrescentar" on row `linha`: a quantity typed with a decimal comma. Throws
    // EOrvalis with the window's message for a quantity that is not a number or a locked product;
    // nothing is written then. The row's working quantity becomes the stock read back.
    void Atualiza(size_t linha, const QString& quantidade);
    void Acrescenta(size_t linha, const QString& quantidade);

    // Collector file: clears the rows, enters collector mode and counts one unit per code; codes of
    // no product are listed in the result's Ignoradas.
    TLeituraColetor AplicaColetor(const QStringList& linhasArquivo);

    // "Executar": each row in its own transaction, skipping (and reporting) a product that is
    // locked or whose write fails; a failed row leaves nothing written. The rows written leave the
    // list, so the failed ones can be tried again.
    std::vector<TFalhaContagem> Executa();

    // First row whose reference (column 2 or 3) begins with the text; -1 when none.
    int Localiza(const QString& texto, bool referenciaInterna) const;

private:
    void Grava(size_t linha, const QString& quantidade, bool acrescentar);
    QSqlDatabase m_db;
};

// The divergence list: the rows whose working quantity differs from the stock at loading by more
// than the tolerance, on pages of 66 lines and 120 columns. Tolerance text as typed: throws
// EOrvalis "Tolerancia deve ser um valor válido!" / "Tolerancia deve ser um valor positivo!".
double LeTolerancia(const QString& texto);
void ImprimeDivergencias(TImpressoraTexto& rdp, const std::vector<TLinhaContagem>& linhas, double tolerancia);

}  // namespace orv
