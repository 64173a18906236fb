/*
 * Rows stay in insertion order, while a separate list of row numbers, filtered and sorted, is what
 * readers walk. Changes to rows, index or filter just raise a flag, and the next count, position
 * lookup, search or sum rebuilds the list. Field names resolve to column numbers without regard to
 * case, and an unknown name throws. The grid model and the export table keep a reference to the
 * table and read through that same order, so the table must outlive both.
 */
#include "platform/TabelaMemoria.h"

#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>
#include <algorithm>

namespace orv {

namespace {

// NULL first, then by the field's type; texts by their code points, as the database orders them.
int Compara(const QVariant& a, const QVariant& b, TTipoCampo tipo) {
    const bool na = a.isNull(), nb = b.isNull();
    // Two nulls count as equal, which lets Localiza find a row by a null value.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (tipo) {
    case TTipoCampo::Inteiro: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TTipoCampo::Real: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TTipoCampo::Data: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case TTipoCampo::Texto: break;
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
}

}  // namespace

TTabelaMemoria::TTabelaMemoria(const QList<TCampoMemoria>& campos, const QString& campoChave) : m_campos(campos) {
    // Without a key field m_chave stays -1 and Ordena skips that tie-break; an unknown key throws
    // here.
    if (!campoChave.isEmpty()) m_chave = Exige(campoChave);
}

int TTabelaMemoria::IndiceCampo(const QString& nome) const {
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].Nome.compare(nome, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TTabelaMemoria::Exige(const QString& campo) const {
    const int i = IndiceCampo(campo);
    if (i < 0) throw EOrvalis(QStringLiteral("Campo inexistente na tabela: ") + campo);
    return i;
}

int TTabelaMemoria::Insere() {
    m_linhas.append(QVector<QVariant>(m_campos.size()));
    m_sujo = true;
    return int(m_linhas.size()) - 1;
}

void TTabelaMemoria::Define(int registro, const QString& campo, const QVariant& valor) {
    // registro is the number Insere returned, not a position in the sorted order, and must be an
    // existing row.
    m_linhas[registro][Exige(campo)] = valor;
    m_sujo = true;
}

QVariant TTabelaMemoria::Valor(int registro, const QString& campo) const { return m_linhas[registro][Exige(campo)]; }

void TTabelaMemoria::Limpa() {
    m_linhas.clear();
    m_sujo = true;
}

void TTabelaMemoria::DefineIndice(const QList<TCampoIndice>& campos) {
    m_indice.clear();
    // Names become column numbers once, here, so the sort does no name lookups.
    for (const TCampoIndice& c : campos) m_indice.append({Exige(c.Nome), c.Descendente});
    m_sujo = true;
}

void TTabelaMemoria::DefineFiltro(std::function<bool(const TTabelaMemoria&, int)> filtro) {
    m_filtro = std::move(filtro);
    m_sujo = true;
}

void TTabelaMemoria::Ordena() const {
    if (!m_sujo) return;
    m_ordem.clear();
    // The flag is still up while the filter runs, so a filter must read through Valor; calling
    // Quantidade or Registro from it would re-enter this method.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (!m_filtro || m_filtro(*this, i)) m_ordem.append(i);
    // With VALOR descending and key CODPRO, rows 0 (10, 1500), 1 (7, 1500) and 2 (3, 2000) give
    // the order 2, 1, 0. The key breaks ties in ascending order even under a descending index.
    std::stable_sort(m_ordem.begin(), m_ordem.end(), [this](int a, int b) {
        for (const auto& [campo, desc] : m_indice) {
            const int c = Compara(m_linhas[a][campo], m_linhas[b][campo], m_campos[campo].Tipo);
            if (c != 0) return desc ? c > 0 : c < 0;
        }
        if (m_chave >= 0) {
            const int c = Compara(m_linhas[a][m_chave], m_linhas[b][m_chave], m_campos[m_chave].Tipo);
            if (c != 0) return c < 0;
        }
        return a < b;
    });
    m_sujo = false;
}

int TTabelaMemoria::Quantidade() const {
    Ordena();
    return int(m_ordem.size());
}

int TTabelaMemoria::Registro(int posicao) const {
    Ordena();
    // posicao runs from 0 to Quantidade() - 1.
    return m_ordem[posicao];
}

std::optional<int> TTabelaMemoria::Localiza(const QStringList& campos, const QVariantList& valores) const {
    QList<int> idx;
    for (const QString& c : campos) idx << Exige(c);
    Ordena();
    for (int r : m_ordem) {
        bool igual = true;
        // A missing value reads as null, so a short valores list matches rows whose remaining
        // fields are null. With no fields at all, the first row matches.
        for (int i = 0; i < idx.size() && igual; ++i)
            igual = Compara(m_linhas[r][idx[i]], valores.value(i), m_campos[idx[i]].Tipo) == 0;
        if (igual) return r;
    }
    return std::nullopt;
}

double TTabelaMemoria::Soma(const QString& campo) const {
    const int c = Exige(campo);
    Ordena();
    double s = 0;
    for (int r : m_ordem) s += m_linhas[r][c].toDouble();
    return s;
}

TModeloTabelaMemoria::TModeloTabelaMemoria(const TTabelaMemoria& tabela, const QStringList& campos, const QStringList& titulos,
                                           QObject* pai)
    : QAbstractTableModel(pai), m_tabela(tabela), m_campos(campos), m_titulos(titulos) {
    // Checking the names now lets data() use the column number without testing for -1.
    for (const QString& c : campos)
        if (tabela.IndiceCampo(c) < 0) throw EOrvalis(QStringLiteral("Campo inexistente na tabela: ") + c);
}

int TModeloTabelaMemoria::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : m_tabela.Quantidade(); }

int TModeloTabelaMemoria::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : int(m_campos.size()); }

QVariant TModeloTabelaMemoria::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid()) return {};
    const QVariant v = m_tabela.Valor(m_tabela.Registro(indice.row()), m_campos[indice.column()]);
    const TTipoCampo tipo = m_tabela.Campo(m_tabela.IndiceCampo(m_campos[indice.column()])).Tipo;
    // Alignment is answered before the null test, so empty cells of numeric columns get it too.
    if (papel == Qt::TextAlignmentRole)
        return tipo == TTipoCampo::Real || tipo == TTipoCampo::Inteiro ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (papel == Qt::EditRole) return v;
    if (papel != Qt::DisplayRole || v.isNull()) return {};
    switch (tipo) {
    case TTipoCampo::Real: return FormataFloat(QStringLiteral("###,###,##0.00"), v.toDouble());
    case TTipoCampo::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

QVariant TModeloTabelaMemoria::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole) return m_titulos.value(secao);
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

void TModeloTabelaMemoria::Atualiza() {
    // The table sends no change signals, so a full reset is what makes attached views read it
    // again.
    beginResetModel();
    endResetModel();
}

TTabelaExportacao TabelaParaExportacao(const TTabelaMemoria& tabela, const QStringList& campos, const QStringList& titulos) {
    for (const QString& c : campos)
        if (tabela.IndiceCampo(c) < 0) throw EOrvalis(QStringLiteral("Campo inexistente na tabela: ") + c);
    TTabelaExportacao t;
    t.Titulos = titulos;
    t.Linhas = tabela.Quantidade();
    // The row count is taken at once but cells are read when asked for, so the table must stay
    // alive and unchanged until the export ends.
    t.Valor = [&tabela, campos](int linha, int coluna) { return tabela.Valor(tabela.Registro(linha), campos.value(coluna)); };
    return t;
}

}  // namespace orv
