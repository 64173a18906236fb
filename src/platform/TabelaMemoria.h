#pragma once
// An in-memory table for reports that gather, rank and total rows before printing: named fields,
// rows appended and changed, one active index on several fields (each ascending or descending), a
// filter, locate by field values and sums over the rows the filter lets through.
//
//   TTabelaMemoria t({{"CODPRO", TTipoCampo::Inteiro}, {"VALOR", TTipoCampo::Real}}, "CODPRO");
//   const int r = t.Insere();  t.Define(r, "CODPRO", 10);  t.Define(r, "VALOR", 1500.0);
//   t.DefineIndice({{"VALOR", true}});                   // largest value first
//   for (int i = 0; i < t.Quantidade(); ++i) usa(t.Valor(t.Registro(i), "CODPRO"));
//
// Rows that the index finds equal come in the order of the key field given at construction (the
// row's code), so a ranking never depends on the order the rows arrived in.
#include "foundation/ModeloRelatorio.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace orv {

enum class TTipoCampo { Inteiro, Real, Texto, Data };

struct TCampoMemoria {
    QString Nome;
    TTipoCampo Tipo = TTipoCampo::Texto;
};

struct TCampoIndice {
    QString Nome;
    bool Descendente = false;
};

class TTabelaMemoria {
public:
    // campoChave: the field that breaks ties of every index (empty: the order of insertion).
    explicit TTabelaMemoria(const QList<TCampoMemoria>& campos = {}, const QString& campoChave = QString());

    int QuantidadeCampos() const { return int(m_campos.size()); }
    const TCampoMemoria& Campo(int i) const { return m_campos[i]; }
    int IndiceCampo(const QString& nome) const;   // -1 when absent

    // A new row of nulls; returns its number (stable for the table's life).
    int Insere();
    void Define(int registro, const QString& campo, const QVariant& valor);
    QVariant Valor(int registro, const QString& campo) const;
    void Limpa();

    void DefineIndice(const QList<TCampoIndice>& campos);
    void DefineFiltro(std::function<bool(const TTabelaMemoria&, int registro)> filtro);
    void RemoveFiltro() { DefineFiltro({}); }

    // The rows the filter lets through, in the index's order.
    int Quantidade() const;
    int Registro(int posicao) const;
    // The first row (in the index's order, filter applied) whose fields equal the values.
    std::optional<int> Localiza(const QStringList& campos, const QVariantList& valores) const;
    // Sum of a numeric field over the rows the filter lets through (NULL as 0).
    double Soma(const QString& campo) const;

private:
    int Exige(const QString& campo) const;
    void Ordena() const;
    QList<TCampoMemoria> m_campos;
    int m_chave = -1;
    QVector<QVector<QVariant>> m_linhas;
    QList<QPair<int, bool>> m_indice;
    std::function<bool(const TTabelaMemoria&, int)> m_filtro;
    mutable QVector<int> m_ordem;
    mutable bool m_sujo = true;
};

// A grid's view of the table: the named fields as columns under their titles, the rows the filter
// lets through in the index's order; amounts shown as money ("1.234,56"), dates as dd/mm/yyyy.
// Atualiza() after the table changed (rows, index or filter).
class TModeloTabelaMemoria : public QAbstractTableModel {
public:
    TModeloTabelaMemoria(const TTabelaMemoria& tabela, const QStringList& campos, const QStringList& titulos,
                         QObject* pai = nullptr);
    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    void Atualiza();

private:
    const TTabelaMemoria& m_tabela;
    QStringList m_campos, m_titulos;
};

// The rows the filter lets through, in the index's order, as a table to export (.xlsx, .csv, ...)
// through ExportaTabela: the named fields under their titles.
TTabelaExportacao TabelaParaExportacao(const TTabelaMemoria& tabela, const QStringList& campos, const QStringList& titulos);

}  // namespace orv
