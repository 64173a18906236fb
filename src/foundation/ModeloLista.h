#pragma once
// The rows of a generic list: a SELECT opened on the shared connection, fetched in pages as the
// view scrolls (nothing is copied before the first screen shows), with display labels, display
// masks, visible columns, a row filter written in the filter dialog's expression language, and
// the find, totals, count and spreadsheet export that the list window offers.
//
//   TModeloLista m;
//   m.Abre({"Select CodMon, DesMon from Montadoras", "Order by DesMon"}, {});
//   m.DefineRotulo(1, "Descrição");
//   int linha = m.Localiza({"DESMON"}, {"vol"}, false, false);   // -1 when not found
//   m.AplicaFiltro("DESMON like 'V*'", true, true);
#include "foundation/ListaSQL.h"

#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

// A compiled row filter: "NOME like 'SIL*' and CODIGO >= 3 or ATIVO = True".
// '*' at the end of a quoted text is a prefix wildcard when partial compare is allowed.
class TFiltroLista {
public:
    // Throws EOrvalis("Valor inválido !") for an expression it cannot read or a value that does
    // not suit its field.
    static TFiltroLista Compila(const QString& expressao, const QSqlRecord& campos, bool comparacaoParcial,
                                bool semCaixa);
    bool Vazio() const { return m_termos.empty(); }
    // valor(col) gives the row's value of a column.
    bool Aceita(const std::function<QVariant(int)>& valor) const;

    struct TTermo {
        int Coluna = -1;
        QMetaType::Type Tipo = QMetaType::QString;
        QString Operador;  // "=", "<>", "<", ">", "<=", ">="
        QVariant Valor;
        bool Prefixo = false;
        bool Ou = false;  // joined to the previous term by "or"
    };

private:
    bool Testa(const TTermo& t, const QVariant& v) const;
    std::vector<TTermo> m_termos;
    Qt::CaseSensitivity m_caixa = Qt::CaseInsensitive;
};

enum class TOperacaoTotal { Soma, Media, Maximo, Minimo };

class TResultadoLista;

class TModeloLista : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TModeloLista(QObject* parent = nullptr);
    ~TModeloLista() override;

    // Opens the statement with its named parameters (":pCodigo" → "pCodigo"); throws EBancoDados.
    // Labels, masks and visibility start from the field names, no mask, every column visible.
    void Abre(const QStringList& sql, const QVariantMap& parametros = {}, QSqlDatabase db = QSqlDatabase());
    void Fecha();
    bool Aberto() const { return m_aberto; }
    const QStringList& SQL() const { return m_sql; }

    int NumCampos() const { return m_campos.count(); }
    QString NomeCampo(int coluna) const { return m_campos.fieldName(coluna); }
    QMetaType::Type TipoCampo(int coluna) const;
    const QSqlRecord& Campos() const { return m_campos; }
    int IndiceCampo(const QString& nome) const;  // case-insensitive; -1 when absent
    QString Rotulo(int coluna) const;
    void DefineRotulo(int coluna, const QString& rotulo);
    QString Formato(int coluna) const;
    // Masks apply to numeric and date/time fields only; an empty mask leaves the field unformatted.
    void DefineFormato(int coluna, const QString& mascara);
    bool Visivel(int coluna) const;
    void DefineVisivel(int coluna, bool visivel);
    QList<int> ColunasVisiveis() const;
    std::vector<TCampoLista> DescricaoCampos() const;

    QVariant Valor(int linha, int coluna) const;
    QString TextoExibicao(int linha, int coluna) const;
    QString TextoEdicao(int linha, int coluna) const;

    // Reads every remaining row of the statement.
    void BuscaTodos();
    // Rows the list shows (with the filter). Without a filter and before all rows are fetched the
    // database counts them; throws EBancoDados when it cannot.
    qint64 ContaRegistros();

    // First row (of the filtered list) whose fields match the values; -1 when none. Texts match by
    // their beginning unless `exata`, and without regard to case unless `caixaDiferente`.
    // Throws EOrvalis("Valor para pesquisa inválido !") for a value that does not suit its field.
    int Localiza(const QStringList& campos, const QStringList& valores, bool exata, bool caixaDiferente);

    // Replaces the row filter; an empty expression shows every row. Throws EOrvalis("Valor inválido !")
    // and then leaves the list without a filter.
    void AplicaFiltro(const QString& expressao, bool comparacaoParcial, bool semCaixa);
    void RemoveFiltro();
    QString TextoFiltro() const { return m_textoFiltro; }

    // Sum, mean, maximum or minimum of each column over the listed rows (empty values count as 0).
    // `continua(linha)` is asked before each row; returning false ends the walk there.
    // Throws EBancoDados when the rows cannot all be read.
    struct TTotais {
        std::vector<double> Valores;
        int Linhas = 0;
    };
    TTotais Totaliza(const QList<int>& colunas, TOperacaoTotal op, const std::function<bool(int)>& continua = {});

    // The listed rows, visible columns only, into a workbook of one sheet named after the file.
    // Throws EOrvalis with a Portuguese message when the file cannot be written.
    void ExportaPlanilha(const QString& arquivo, const QList<int>& colunas);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TResultadoLista* m_fonte;
    QSqlDatabase m_db;
    QStringList m_sql;
    QVariantMap m_parametros;
    QSqlRecord m_campos;
    QStringList m_rotulos;
    QStringList m_formatos;
    std::vector<bool> m_visiveis;
    std::unique_ptr<TFiltroLista> m_filtro;
    QString m_textoFiltro;
    bool m_filtroParcial = true;
    bool m_filtroSemCaixa = true;
    bool m_aberto = false;
};

}  // namespace orv
