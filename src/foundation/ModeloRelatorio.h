#pragma once
// The result of a dynamic report: rows read through the read-only engine (ConsultaLeitura.h) in
// pages as the grid scrolls, so that the first screen of a large result shows at once; the display
// formats of the report window; the filter row; column totals; the pivot view; export to files.
//
//   TModeloRelatorio m;
//   m.Abre(sentenca, parametros);           // parameters with their values (TfrmParametros)
//   TFiltroRelatorio f; f.setSourceModel(&m);
//   f.DefineFiltro(-1, "silva");            // any column containing the text
//   double t = TotalColuna(f, 2);
//   ExportaResultado("x.xlsx", f, m.ColunasVisiveis());
#include "foundation/ConsultaLeitura.h"
#include "foundation/RelatorioDinamico.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

namespace orv {

class TModeloRelatorio : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPrimeiraPagina = 100;
    static constexpr int kPagina = 1000;

    explicit TModeloRelatorio(QObject* parent = nullptr);
    ~TModeloRelatorio() override;

    // Runs the report's SELECT ("&d", "&f", "&i" removed, ":names" bound from the parameters; a
    // parameter without a value is bound as empty text). Throws EOrvalis / EBancoDados; the model
    // is then empty.
    void Abre(const QString& sentenca, const QList<TParametro>& parametros, const QString& conexao = kConexaoPrincipal);
    void Fecha();
    bool Aberto() const { return m_consulta.Aberta() || m_colunas > 0; }

    int NumColunas() const { return m_colunas; }
    QString NomeColuna(int c) const { return m_nomes.value(c); }
    QMetaType::Type TipoColuna(int c) const { return m_tipos[size_t(c)]; }
    bool ColunaNumerica(int c) const;
    bool ColunaInteira(int c) const;
    QVariant Valor(int linha, int coluna) const { return m_valores[size_t(linha) * m_colunas + coluna]; }
    // The text the grid shows: amounts "0.00", dates "dd/mm/yyyy", moments with the time.
    static QString TextoValor(const QVariant& v);

    // Reads the rest. A failure on the way (after the first page) keeps the rows read, marks the
    // result incomplete and says why through FalhaLeitura; it throws nothing.
    void BuscaTodos();
    bool Completo() const { return m_fim; }
    // The reading stopped on an error before the last row: what is shown is not the whole result.
    bool Incompleto() const { return m_incompleto; }

    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : m_linhas; }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : m_colunas; }
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && !m_fim; }
    void fetchMore(const QModelIndex& p) override;

signals:
    // The reading stopped on an error (its message in the system's words).
    void FalhaLeitura(const QString& mensagem);

private:
    void Busca(int n);
    bool BuscaSemLancar(int n);
    TConsultaLeitura m_consulta;
    std::vector<QVariant> m_valores;
    QStringList m_nomes;
    std::vector<QMetaType::Type> m_tipos;
    int m_colunas = 0;
    int m_linhas = 0;
    bool m_fim = true;
    bool m_incompleto = false;
};

// The filter row: a text that a column (or, with -1, any column) must contain, without regard to
// case. Setting a filter reads the whole result first.
class TFiltroRelatorio : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void DefineFiltro(int coluna, const QString& texto);
    QString TextoFiltro() const { return m_texto; }

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    int m_coluna = -1;
    QString m_texto;
};

// Sum of a column over the rows a model shows (reads every row of a report model first).
double TotalColuna(QAbstractItemModel& modelo, int coluna);
// "Total: #0" for whole-number columns, "Total: #0.00" for the others.
QString TextoTotal(double valor, bool inteira);

// The pivot view: rows by one column's values, columns by another's, cells the sum of a third
// (or the count of rows when valor is -1); totals of each row and column.
struct TCubo {
    QStringList Linhas;
    QStringList Colunas;
    std::vector<std::vector<double>> Valores;  // [linha][coluna]
    std::vector<double> TotalLinha, TotalColuna;
    double Total = 0;
};
TCubo MontaCubo(QAbstractItemModel& modelo, int colLinha, int colColuna, int colValor);

// Writes a table to a file by its extension: ".xlsx" (a workbook), ".csv" (';' between fields),
// ".html" (a web page, texts escaped) or ".txt" (tab between fields). Cells are written as they are
// shown; a text cell beginning with '=', '+', '-' or '@' is written with a leading apostrophe in
// .csv and .xlsx so that no spreadsheet reads it as a formula. The file is written under a
// temporary name and renamed when whole. Throws EOrvalis with a Portuguese message.
// In a workbook every column is as wide as its title and its widest cell as shown; a column of
// Formatos shows its numbers as money ("R$ 1.234,56") or as a quantity ("1.234,56"), real numbers
// of the other columns as "1.234,56"; dates are date cells.
enum class TFormatoCelula { Automatico, Dinheiro, Quantidade };
struct TTabelaExportacao {
    QStringList Titulos;
    int Linhas = 0;
    std::function<QVariant(int linha, int coluna)> Valor;
    QVector<TFormatoCelula> Formatos;   // by column; a column without one is Automatico
};
void ExportaTabela(const QString& arquivo, const TTabelaExportacao& tabela);
// The rows a model shows, the given columns, with the model's header titles.
TTabelaExportacao TabelaDoModelo(QAbstractItemModel& modelo, const QList<int>& colunas);
TTabelaExportacao TabelaDoCubo(const TCubo& cubo, const QString& tituloLinhas);

}  // namespace orv
