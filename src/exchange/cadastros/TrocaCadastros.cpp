/*
 * Writes the registration tables to a set of packet files and brings such a set into another
 * database. The export streams one query after another into files under temporary names and puts
 * them in place together at the end. The import runs in one transaction and matches rows by
 * natural keys such as tax numbers, references and descriptions, because codes differ between
 * databases. Its sections must keep their order: each leaves a map from key to local code that
 * later sections use to translate their references. TImportacao carries the counters and the text
 * of the current row, and TSecao does the writing for one table.
 */
#include "exchange/cadastros/TrocaCadastros.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace orv::troca {

namespace {

// Exchange files are large by nature: a catalogue of a few hundred thousand products.
constexpr qint64 kLimiteArquivo = 1024LL * 1024 * 1024;
// Marks a file still being written; ExportaCadastros cuts exactly this suffix off to get the final
// name.
const QString kSufixoNovo = QStringLiteral(".novo");
// Marks a file of the old set while the new set is being put in place, so that it can be brought
// back.
const QString kSufixoAnterior = QStringLiteral(".anterior");

// Used on both sides: the export leaves such columns out of the files, and TSecao does not write
// them even when a file brings them.
bool ColunaSecreta(const QString& nome) { return nome.startsWith(QLatin1String("SENHA"), Qt::CaseInsensitive); }

// When PorData is set the SQL must have exactly one "?", which receives the reference date;
// otherwise it must have none. Espera is read as UTF-8 because of its accents, the other two texts
// as Latin-1.
struct TArquivoExportado {
    const char* Nome;
    const char* Espera;
    const char* SQL;
    bool PorData;
};

// The joined texts (DescGru, DesFabr, DesMon, ReferenciaInterna and the like) are what the import
// turns back into local codes, so they must stay in the queries. Suppliers, customers and products
// go by date of change, the other tables whole whatever the date.
const TArquivoExportado kExportados[] = {
    {"Fabricantes.xml", "Consultando fabricantes alterados. Aguarde...", "Select f.* From Fabricantes f", false},
    {"DescProd.xml", "Consultando descricões alteradas. Aguarde...",
     "Select d.*, g.DescGru From DescProd d Join GrupoProd g on g.CodGru = d.CodGru", false},
    {"Similares.xml", "Consultando similares alterados. Aguarde...",
     "Select s.*, f.DesFabr, p.ReferenciaInterna From Similares s Join Fabricantes f on f.CodFabr = s.CodFabr "
     "Join Produtos p on p.CodPro = s.CodPro Where p.ReferenciaInterna <> ''",
     false},
    {"Aplicacoes.xml", "Consultando Aplicacoes alterados. Aguarde...",
     "Select a.*, p.ReferenciaInterna, Coalesce(m.DesMod, '') as DesMod From Aplicacoes a Join Produtos p on p.CodPro = a.CodPro "
     "Left Join Modelos m on m.CodMod = a.CodMod Where p.ReferenciaInterna <> ''",
     false},
    {"Modelos.xml", "Consultando modelos alterados. Aguarde...", "Select m.*, n.DesMon From Modelos m Join Montadoras n on n.CodMon = m.CodMon",
     false},
    {"Montadoras.xml", "Consultando Montadoras  alterados. Aguarde...", "Select m.* From Montadoras m", false},
    {"Fornecedores.xml", "Consultando Fornecedores alterados. Aguarde...", "Select f.* From Fornecedores f Where f.DataAlt >= ?", true},
    {"GrupoProd.xml", "Consultando Grupos alterados. Aguarde...", "Select g.* From GrupoProd g", false},
    {"AtivCli.xml", "Consultando Atividades de clintes alteradas. Aguarde...", "Select a.* From AtivCli a", false},
    {"Clientes.xml", "Consultando Clientes alterados. Aguarde...",
     "Select c.*, a.DesAtivCli From Clientes c Left Join AtivCli a on a.CodAtivCli = c.CodAtivCli "
     "Where c.DataAlt >= ? and (c.CPFCli is not null or c.CNPJCli is not null)",
     true},
    // The products in the order of their key, read along it: the "+ 0" keeps the engine from
    // starting at the manufacturers and sorting the whole catalogue, every row at its full width,
    // on disk (a million products took most of the export's time so).
    {"Produtos.xml", "Consultando produtos alterados. Aguarde...",
     "Select p.*, d.DescDescPro, f.DesFabr From Produtos p Join DescProd d on d.CodDescPro = p.CodDescPro + 0 "
     "Join Fabricantes f on f.CodFabr = p.CodFabr + 0 Where p.DataAlt >= ? and p.CodPro > 0 and p.ReferenciaInterna is not null "
     "Order by p.CodPro",
     true},
};

// Kinds without a packet type of their own, such as times and byte arrays, travel as strings;
// ValorPacote gives them their text.
QString TipoPacote(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: return QStringLiteral("i4");
    case QMetaType::Double:
    case QMetaType::Float: return QStringLiteral("r8");
    case QMetaType::QDate: return QStringLiteral("date");
    case QMetaType::QDateTime: return QStringLiteral("dateTime");
    default: return QStringLiteral("string");
    }
}

// A null stays null so that the caller can leave the field out. Bytes are read as UTF-8 and a time
// becomes text such as "14:07:09"; other kinds pass unchanged to the packet's own formatting.
QVariant ValorPacote(const QVariant& v, const QString& tipo) {
    if (v.isNull()) return v;
    if (tipo == QLatin1String("string")) {
        if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
        if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        return v.toString();
    }
    return v;
}

void Avisa(const TAvisoTroca& aviso, const QString& texto) {
    if (aviso) aviso(texto);
}

}  // namespace

// Taken from the export table itself, so a file added there appears here too, in the order of
// writing.
QStringList ArquivosTroca() {
    QStringList l;
    for (const TArquivoExportado& a : kExportados) l << QString::fromLatin1(a.Nome);
    return l;
}

// Works in two passes: first each existing final file steps aside, then each new file takes its
// final name. A failure in either pass undoes both, so the folder does not end up with files of
// two exports mixed.
void TrocaConjuntoArquivos(const QList<QPair<QString, QString>>& novosEFinais, const TRenomeiaArquivo& renomeiaTeste) {
    // The replacement only stands in for the forward renames; the way back below uses QFile
    // directly, so a test can make a step fail and still see the undo work.
    const TRenomeiaArquivo renomeia =
        renomeiaTeste ? renomeiaTeste : TRenomeiaArquivo([](const QString& de, const QString& para) { return QFile::rename(de, para); });
    QList<QPair<QString, QString>> guardados;   // (final, set aside)
    QStringList colocados;                      // finals that hold a new file now
    // Back to the old set: the new files placed are taken away, the old ones return to their names.
    auto desfaz = [&] {
        // The new files go first because QFile::rename does not overwrite: an old file can only
        // return once its name is free.
        for (const QString& f : colocados) QFile::remove(f);
        for (const auto& [final, anterior] : guardados)
            if (!QFile::exists(final)) QFile::rename(anterior, final);
        // Files not yet placed still carry their temporary names and are deleted here; for those
        // already placed this finds nothing.
        for (const auto& [novo, final] : novosEFinais) QFile::remove(novo);
    };
    for (const auto& [novo, final] : novosEFinais) {
        // On a first export there is no old file to set aside, and the name needs no way back.
        if (!QFile::exists(final)) continue;
        const QString anterior = final + kSufixoAnterior;
        // A file left here by an interrupted run would make the rename below fail, as
        // QFile::rename refuses an existing target.
        QFile::remove(anterior);
        if (!renomeia(final, anterior)) {
            desfaz();
            throw EOrvalis(QStringLiteral("Não foi possível substituir o arquivo %1!").arg(final));
        }
        guardados.append({final, anterior});
    }
    for (const auto& [novo, final] : novosEFinais) {
        if (!renomeia(novo, final)) {
            desfaz();
            throw EOrvalis(QStringLiteral("Não foi possível substituir o arquivo %1!").arg(final));
        }
        colocados << final;
    }
    // The old set goes only once every new file has its name. A file that cannot be deleted here
    // is no error, and the next run tries again before it sets the current one aside.
    for (const auto& [final, anterior] : guardados) QFile::remove(anterior);
}

// The reference day itself counts: its midnight goes into the queries, which compare with ">=".
// Whatever fails while the files are written leaves the old set untouched, since only temporary
// names have been used up to that point.
void ExportaCadastros(const QString& pasta, const QDate& referencia, const TAvisoTroca& aviso, QSqlDatabase db,
                      const TRenomeiaArquivo& renomeia) {
    if (!referencia.isValid()) throw EOrvalis(QStringLiteral("Data de referência inválida!"));
    const QDir dir(pasta);
    QStringList novos;
    QString atual;
    auto descarta = [&] {
        for (const QString& n : novos) QFile::remove(n);
    };
    try {
        for (const TArquivoExportado& a : kExportados) {
            atual = QString::fromLatin1(a.Nome);
            Avisa(aviso, QString::fromUtf8(a.Espera));
            // Streamed from the cursor into the file: a catalogue of a million products never sits
            // in memory whole.
            TLeituraSQL q(QString::fromLatin1(a.SQL), a.PorData ? QVariantList{referencia.startOfDay()} : QVariantList{}, db);
            QList<TCampoPacote> campos;
            const QSqlRecord& r = q.Campos();
            // Maps a packet field to its cursor column, which differ once a column has been left
            // out: with column 1 of 0, 1 and 2 skipped this holds 0 and 2, and packet field 1
            // reads cursor column 2.
            QList<int> colunas;
            for (int i = 0; i < r.count(); ++i) {
                if (ColunaSecreta(r.fieldName(i))) continue;
                TCampoPacote c;
                c.Nome = r.fieldName(i).toUpper();
                c.Tipo = TipoPacote(r.field(i));
                // A text column that reports no length still gets a width of 1.
                if (c.Tipo == QLatin1String("string")) c.Largura = qMax(1, r.field(i).length());
                campos << c;
                colunas << i;
            }
            const QString novo = dir.filePath(QString::fromLatin1(a.Nome)) + kSufixoNovo;
            // Noted before the writer opens the file, so that a failure while opening is cleaned
            // up as well.
            novos << novo;
            TGravadorPacote g(novo, campos);
            // Texts and numbers go from the cursor's buffers to the file; other kinds by their values.
            enum class TModo { Texto, Inteiro, Real, Data, DataHora, Valor };
            // Settled once per file, so the loop over the rows compares no type names for each
            // value.
            QList<TModo> modos;
            for (const TCampoPacote& c : campos)
                modos << (c.Tipo == QLatin1String("string") ? TModo::Texto
                          : c.Tipo == QLatin1String("i4")   ? TModo::Inteiro
                          : c.Tipo == QLatin1String("r8")   ? TModo::Real
                          : c.Tipo == QLatin1String("date") ? TModo::Data
                          : c.Tipo == QLatin1String("dateTime") ? TModo::DataHora
                                                            : TModo::Valor);
            while (q.Proxima()) {
                for (int k = 0; k < colunas.size(); ++k) {
                    const int i = colunas[k];
                    // A null is not written at all: the field is simply missing from the row.
                    if (q.Nulo(i)) continue;
                    const char* dados = nullptr;
                    qsizetype tamanho = 0;
                    // In this switch "continue" means the value is written and the next column
                    // follows, while "break" leads to the general path below. Texts whose bytes
                    // are not at hand and invalid dates take that path.
                    switch (modos[k]) {
                    case TModo::Texto:
                        if (q.BytesTexto(i, &dados, &tamanho)) {
                            g.Campo(k, QByteArrayView(dados, tamanho));
                            continue;
                        }
                        break;
                    case TModo::Inteiro: g.Campo(k, QByteArray::number(q.Inteiro64(i))); continue;
                    // Fifteen significant digits give back a decimal as it was typed: 0.1 is
                    // written as 0.1, without the binary residue that 17 digits would show.
                    case TModo::Real: g.Campo(k, QByteArray::number(q.Real(i), 'g', 15)); continue;
                    // Straight from the stored day and time: a QDateTime would ask the time zone
                    // (a look at the zone file) for every value.
                    case TModo::Data:
                    case TModo::DataHora: {
                        const QDate dia = q.Data(i);
                        if (!dia.isValid()) break;
                        char texto[32];
                        int n = std::snprintf(texto, sizeof texto, "%04d%02d%02d", dia.year(), dia.month(), dia.day());
                        // The milliseconds follow the seconds without a separator: 5 March 2024,
                        // 14:07:09.123 becomes 20240305T14:07:09123. These 20 characters fit the
                        // buffer.
                        if (modos[k] == TModo::DataHora) {
                            const QTime h = q.Hora(i);
                            n += std::snprintf(texto + n, sizeof texto - size_t(n), "T%02d:%02d:%02d%03d", h.hour(), h.minute(), h.second(),
                                               h.msec());
                        }
                        g.Campo(k, QByteArrayView(texto, n));
                        continue;
                    }
                    case TModo::Valor: break;
                    }
                    const QVariant v = ValorPacote(q.Valor(i), campos[k].Tipo);
                    if (!v.isNull()) g.Campo(k, TDataPacket::TextoValor(v, campos[k].Tipo).toUtf8());
                }
                g.FimLinha();
            }
            Avisa(aviso, QStringLiteral("Gravando arquivo. Aguarde..."));
            g.Conclui();
        }
    } catch (const EOrvalis& e) {
        // The writer of the failed file is already destroyed by the unwinding, so its file can be
        // deleted along with the finished ones.
        descarta();
        throw EOrvalis(QStringLiteral("Não foi possível exportar os cadastros (%1); os arquivos anteriores foram mantidos.\n").arg(atual) +
                       e.Mensagem());
    }
    // The eleven in place together, once all were written: the old set stays whole until then.
    QList<QPair<QString, QString>> pares;
    for (const QString& n : novos) pares.append({n, n.chopped(kSufixoNovo.size())});
    // No clean-up is needed in this handler: TrocaConjuntoArquivos removes the temporary files
    // itself when it fails.
    try {
        TrocaConjuntoArquivos(pares, renomeia);
    } catch (const EOrvalis& e) {
        throw EOrvalis(e.Mensagem() + QStringLiteral("\nOs arquivos anteriores foram mantidos."));
    }
}

// ---- Import -------------------------------------------------------------------------------------

QString TextoAuditoria(const TOpcoesImportacao& o) {
    QString t = QStringLiteral("Importado com parametros : - ");
    if (o.Local) t += QStringLiteral(" Local - ");
    if (o.Custo) t += QStringLiteral(" Pr. Custo - ");
    if (o.PrecoVenda) t += QStringLiteral(" Pr. Venda - ");
    if (o.Estoque) t += QStringLiteral(" Estoque ");
    return t;
}

// Reads the table's highest code once; an empty table gives null, which becomes 0. A code that
// another workstation takes after this reading is not noticed here but shows up as a duplicate key
// when the row is inserted.
TProximoCodigoImportacao::TProximoCodigoImportacao(const QString& tabela, const QString& coluna, QSqlDatabase db)
    : m_tabela(tabela), m_coluna(coluna) {
    Recomeca(db);
}

void TProximoCodigoImportacao::Recomeca(QSqlDatabase db) {
    // Names from code only.
    m_ultimo = ValorSQL(QStringLiteral("Select Max(%1) From %2").arg(m_coluna, m_tabela), {}, db).toInt();
}

namespace {

// One file's rows, fields looked up by name without regard to case.
class TArquivoLido {
public:
    // The name is compared without case because the sections ask for names such as "clientes.xml"
    // while the export writes "Clientes.xml", which are two files on some systems. The whole file
    // is then held in memory, up to the size limit.
    TArquivoLido(const QString& pasta, const QString& nome) {
        const QStringList presentes = QDir(pasta).entryList(QDir::Files);
        QString achado;
        for (const QString& p : presentes)
            if (p.compare(nome, Qt::CaseInsensitive) == 0) achado = p;
        if (achado.isEmpty()) throw EOrvalis(QStringLiteral("Arquivo %1 não encontrado em %2!").arg(nome, pasta));
        m_pacote = TDataPacket::Le(QDir(pasta).filePath(achado), kLimiteArquivo);
    }
    int Linhas() const { return m_pacote.Linhas.size(); }
    int Indice(const QString& campo) const { return m_pacote.IndiceCampo(campo); }
    // An index of -1, the mark of a field the file does not have, gives a null value, so optional
    // fields need no check by the sections. The row number is not checked.
    QVariant Valor(int linha, int indice) const { return indice < 0 ? QVariant() : m_pacote.Linhas.at(linha).value(indice); }
    QString Texto(int linha, int indice) const { return Valor(linha, indice).toString(); }
    const TDataPacket& Pacote() const { return m_pacote; }
    // A field the section cannot do without.
    int Exige(const QString& campo, const QString& nomeArquivo) const {
        const int i = Indice(campo);
        if (i < 0) throw EOrvalis(QStringLiteral("O arquivo %1 não tem o campo %2!").arg(nomeArquivo, campo));
        return i;
    }

private:
    TDataPacket m_pacote;
};

// Local natural key -> local code, read once per section and kept up to date by the section.
QHash<QString, int> Mapa(const QString& sql, QSqlDatabase db) {
    // The query must give the code first and the key second. Rows without a key are left out, and
    // for a repeated key the first row wins, which is the lowest code because the callers order by
    // code.
    QHash<QString, int> m;
    QSqlQuery q = ExecutaSQL(sql, {}, db);
    while (q.next()) {
        const QString k = q.value(1).toString();
        if (!k.isEmpty() && !m.contains(k)) m.insert(k, q.value(0).toInt());
    }
    return m;
}

// The separator keeps description and maker apart: without it "UNO1" of maker 2 and "UNO" of maker
// 12 would both give "UNO12".
QString ChaveModelo(const QString& desmod, int codmon) { return desmod + QChar(0x1F) + QString::number(codmon); }

// A column of the local table that a file field fills.
struct TColuna {
    QString Nome;   // from the database's column list
    int Tipo = 0;   // QMetaType id of the local column
    int Indice = -1;  // field of the file; -1 for a value the section sets
    qsizetype Bytes = 8;  // its room in a statement's parameters
};

// Writes the rows of one file into one local table through statements prepared on first use and
// then reused. It keeps a reference to the file, which must outlive it. Insert, update and block
// all take their columns from Todas(), so names and bound values line up as long as each goes
// through that list in the same way.
class TSecao {
public:
    // The local table decides the columns: a file field it does not have is ignored, and a local
    // column the file does not have stays out of the statements, so an update leaves its value
    // alone. The code column is left out because the caller supplies the code.
    TSecao(QSqlDatabase db, const TArquivoLido& arq, const QString& tabela, const QString& codigo, const QSet<QString>& naoEscritos,
           const QSet<QString>& traduzidos, bool inteiroVazioZero = false)
        : m_db(db), m_arq(arq), m_tabela(tabela), m_codigo(codigo), m_inteiroVazioZero(inteiroVazioZero) {
        const QSqlRecord local = db.record(tabela);
        if (local.isEmpty()) throw EOrvalis(QStringLiteral("Tabela %1 não encontrada!").arg(tabela));
        for (int i = 0; i < local.count(); ++i) {
            const QString nome = local.fieldName(i).toUpper();
            if ((!codigo.isEmpty() && nome == codigo.toUpper()) || naoEscritos.contains(nome) || ColunaSecreta(nome)) continue;
            TColuna c{nome, local.field(i).metaType().id(), arq.Indice(nome)};
            if (local.field(i).metaType().id() == QMetaType::QString) c.Bytes = qMax(1, local.field(i).length()) + 2;
            if (traduzidos.contains(nome)) {
                // Even when the file has a field of this name it is not read: it holds the other
                // database's code, and the caller gives the local one under the column's name.
                c.Indice = -1;
                m_traduzidas << c;
            } else if (c.Indice >= 0) {
                m_colunas << c;
            }
        }
    }

    // An empty code column: the file's own key columns are written as they are (similar products).
    // Columns written on update may be fewer than on insert (a product's location).
    void SemAtualizar(const QString& coluna) { m_semAtualizar.insert(coluna); }

    // Updates by batches: Atualiza keeps the row's values (checked as they are taken) and a block of
    // several rows' updates goes when the batch is full, one round trip instead of one a row. A
    // block the engine refuses leaves nothing; its rows go again one by one, each under its own
    // row text (*linhaAtual), so that the refusal names the row as it would have. Insere and
    // Descarrega send what is pending first: rows are written in the file's order.
    void EmLotes(QString* linhaAtual) {
        // Sets the rows per block from the room one row needs: 600 bytes would allow 101 rows and
        // are held to 50, 3000 bytes give 20. A result of 1 leaves batching off. SemAtualizar has
        // to come before this call, as the columns it names are not counted.
        m_linhaAtual = linhaAtual;
        qsizetype bytes = 0;
        for (const TColuna& c : Todas())
            if (!m_semAtualizar.contains(c.Nome)) bytes += c.Bytes;
        m_porBloco = std::clamp<qsizetype>(kBytesBloco / std::max<qsizetype>(1, bytes + 8), 1, kLinhasBloco);
    }
    void Descarrega() {
        if (m_pendentes.empty()) return;
        const qsizetype n = qsizetype(m_pendentes.size());
        // The text of a block depends only on its number of rows, so each size is prepared once;
        // the full blocks share one statement and a shorter one gets its own.
        auto it = m_blocos.find(n);
        if (it == m_blocos.end()) it = m_blocos.emplace(n, Prepara(BlocoAtualizacao(n), m_db)).first;
        QSqlQuery& q = it->second;
        // Row after row, each with its columns and then its code: the order in which Atualiza
        // stored the values and BlocoAtualizacao wrote the parameters.
        for (const TPendente& p : m_pendentes)
            for (const QVariant& v : p.Valores) q.addBindValue(v);
        std::vector<TPendente> pendentes;
        // The list is emptied before anything runs, so a failure cannot send the same rows a
        // second time.
        pendentes.swap(m_pendentes);
        try {
            Executa(q);
            return;
        } catch (const EOrvalis&) {
        }
        // Put back only when all rows pass one by one. When one is refused the text stays on that
        // row, and the failure message names it instead of the row that filled the block.
        const QString atual = m_linhaAtual ? *m_linhaAtual : QString();
        for (const TPendente& p : pendentes) {
            if (m_linhaAtual) *m_linhaAtual = p.Texto;
            // This statement exists whenever rows are pending, because Atualiza prepares it before
            // it queues a row.
            for (const QVariant& v : p.Valores) m_atualiza->addBindValue(v);
            Executa(*m_atualiza);
        }
        if (m_linhaAtual) *m_linhaAtual = atual;
    }

    // The code is bound last and only for a table that has a code column; the similar products
    // pass a 0 that is not used.
    void Insere(int linha, int codigo, const QHash<QString, QVariant>& traduzidos) {
        Descarrega();
        if (!m_insere) {
            QStringList nomes, marcas;
            for (const TColuna& c : Todas()) nomes << c.Nome, marcas << QStringLiteral("?");
            if (!m_codigo.isEmpty()) nomes << m_codigo, marcas << QStringLiteral("?");
            m_insere = Prepara(QStringLiteral("Insert into %1 (%2) values (%3)").arg(m_tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                               m_db);
        }
        for (const TColuna& c : Todas()) m_insere->addBindValue(Valor(linha, c, traduzidos));
        if (!m_codigo.isEmpty()) m_insere->addBindValue(codigo);
        Executa(*m_insere);
    }

    void Atualiza(int linha, int codigo, const QHash<QString, QVariant>& traduzidos) {
        if (!m_atualiza) {
            QStringList sets;
            for (const TColuna& c : Todas())
                if (!m_semAtualizar.contains(c.Nome)) sets << c.Nome + QStringLiteral(" = ?");
            // With nothing to set there is no valid statement; the row is passed over without an
            // error, though Grava still counts it as updated.
            if (sets.isEmpty()) return;
            m_atualiza = Prepara(QStringLiteral("Update %1 set %2 Where %3 = ?").arg(m_tabela, sets.join(QLatin1Char(',')), m_codigo), m_db);
        }
        // The values are converted now and not when the block goes, so an invalid date or number
        // stops the run while its own row is the current one. After its last row the caller must
        // call Descarrega, or a block that is not full is never written.
        if (m_porBloco > 1) {
            TPendente p{m_linhaAtual ? *m_linhaAtual : QString(), {}};
            for (const TColuna& c : Todas())
                if (!m_semAtualizar.contains(c.Nome)) p.Valores << Valor(linha, c, traduzidos);
            p.Valores << codigo;
            m_pendentes.push_back(std::move(p));
            if (qsizetype(m_pendentes.size()) >= m_porBloco) Descarrega();
            return;
        }
        for (const TColuna& c : Todas())
            if (!m_semAtualizar.contains(c.Nome)) m_atualiza->addBindValue(Valor(linha, c, traduzidos));
        m_atualiza->addBindValue(codigo);
        Executa(*m_atualiza);
    }

private:
    // A block's parameters are at most about 32 KB (a text column counts four bytes a character)
    // and a statement holds at most 256 tables in use (two for each update).
    static constexpr qsizetype kBytesBloco = 60 * 1024, kLinhasBloco = 50;

    QList<TColuna> Todas() const { return m_colunas + m_traduzidas; }

    // n rows' updates, each with the same columns as the one-row update, typed as the columns are.
    // The variables are written ": V0_1": with the blank the driver does not take them for
    // placeholders of its own, and the engine reads them the same.
    QString BlocoAtualizacao(qsizetype n) const {
        QStringList parametros;
        QString corpo;
        for (qsizetype r = 0; r < n; ++r) {
            QStringList sets;
            int k = 0;
            // Declares the parameter and gives back its use in one step, so the order of the calls
            // is the order of the "?" marks: first the columns, then the code in the WHERE. For a
            // table with one column to set, row 0 declares V0_0 for the column and V0_1 for the
            // code.
            auto parametro = [&](const QString& coluna) {
                const QString v = QStringLiteral("V%1_%2").arg(r).arg(k++);
                parametros << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(v, m_tabela, coluna);
                return QStringLiteral(": ") + v;
            };
            for (const TColuna& c : Todas())
                if (!m_semAtualizar.contains(c.Nome)) sets << c.Nome + QStringLiteral(" = ") + parametro(c.Nome);
            corpo += QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4;\n").arg(m_tabela, sets.join(QLatin1Char(',')), m_codigo, parametro(m_codigo));
        }
        return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN\n%2END").arg(parametros.join(QStringLiteral(", ")), corpo);
    }

    // The type of the local column decides the conversion, not the type in the file. Empty or
    // blank input becomes 0.0 for a decimal, null for a date or a text, and null or 0 for a whole
    // number as the section was told; texts lose their outer blanks.
    QVariant Valor(int linha, const TColuna& c, const QHash<QString, QVariant>& traduzidos) const {
        const QVariant v = c.Indice >= 0 ? m_arq.Valor(linha, c.Indice) : traduzidos.value(c.Nome);
        const bool vazio = v.isNull() || v.toString().trimmed().isEmpty();
        switch (c.Tipo) {
        case QMetaType::Double:
        case QMetaType::Float: return vazio ? 0.0 : v.toDouble();
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            if (vazio) return QVariant(QMetaType(QMetaType::QDateTime));
            const QDateTime d = v.toDateTime();
            if (!d.isValid()) throw EOrvalis(QStringLiteral("Data inválida no campo %1: \"%2\"").arg(c.Nome, v.toString()));
            return c.Tipo == QMetaType::QDate ? QVariant(d.date()) : QVariant(d);
        }
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong: {
            if (vazio) return m_inteiroVazioZero ? QVariant(0) : QVariant(QMetaType(QMetaType::Int));
            bool ok = false;
            // The text must be a whole number from end to end: "12.5" or "12A" stops the import
            // instead of being cut to 12.
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) throw EOrvalis(QStringLiteral("Valor inválido no campo %1: \"%2\"").arg(c.Nome, v.toString()));
            return n;
        }
        default: {
            const QString t = v.toString().trimmed();
            return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
        }
        }
    }

    QSqlDatabase m_db;
    const TArquivoLido& m_arq;
    QString m_tabela, m_codigo;
    bool m_inteiroVazioZero;
    QList<TColuna> m_colunas, m_traduzidas;
    QSet<QString> m_semAtualizar;
    std::optional<QSqlQuery> m_insere, m_atualiza;
    // One update waiting for its block: the row text shown when it was taken, and its values in
    // statement order with the code at the end.
    struct TPendente {
        QString Texto;
        QVariantList Valores;
    };
    QString* m_linhaAtual = nullptr;
    // 1 means that every update goes by itself; EmLotes raises it.
    qsizetype m_porBloco = 1;
    std::vector<TPendente> m_pendentes;
    std::map<qsizetype, QSqlQuery> m_blocos;
};

// What a run knows as it goes.
struct TImportacao {
    QSqlDatabase db;
    QString pasta;
    TOpcoesImportacao opcoes;
    TAvisoTroca aviso;
    TResultadoImportacao r;
    QString linhaAtual;  // the wait panel's row text, for the failure message

    void Linha(const QString& texto) {
        linhaAtual = texto;
        Avisa(aviso, texto);
    }

    // The local row of the natural key updated, or a new one inserted under the next code; its code.
    int Grava(TSecao& secao, TProximoCodigoImportacao& proximo, std::optional<int> local, int linha, const QHash<QString, QVariant>& tr) {
        // An update may only be queued when it is counted here, which does no harm because the
        // counters are returned only when the whole import succeeds.
        if (local) {
            secao.Atualiza(linha, *local, tr);
            ++r.Atualizados;
            return *local;
        }
        const int novo = proximo.Proximo();
        secao.Insere(linha, novo, tr);
        ++r.Inseridos;
        return novo;
    }
    // An empty optional, not 0, stands for "not there yet", so a local row whose code is 0 is
    // still updated.
    static std::optional<int> Local(const QHash<QString, int>& locais, const QString& chave) {
        const auto it = locais.constFind(chave);
        return it != locais.constEnd() ? std::optional<int>(*it) : std::nullopt;
    }

    // A plain section: natural key in one field, optional translations, insert or update.
    struct TDef {
        // The chave name serves twice, as the file's field and as the local column, and must exist
        // in both. The campoLinha field only completes the text shown for each row.
        const char* arquivo;
        const char* tabela;
        const char* codigo;
        const char* chave;
        const char* textoSecao;
        const char* textoLinha;
        const char* campoLinha;
    };

    // Each column named in traduzidos must get its value from traduz, which runs once per row
    // before the write; a column it leaves out is treated as empty.
    QHash<QString, int> Simples(const TDef& d, const QSet<QString>& naoEscritos = {},
                                const std::function<void(const TArquivoLido&, int, QHash<QString, QVariant>&)>& traduz = {},
                                const QSet<QString>& traduzidos = {}) {
        Avisa(aviso, QString::fromUtf8(d.textoSecao));
        const QString tabela = QString::fromLatin1(d.tabela), codigo = QString::fromLatin1(d.codigo), chave = QString::fromLatin1(d.chave);
        TArquivoLido arq(pasta, QString::fromLatin1(d.arquivo));
        // Without the key field no row could be matched, so its absence stops the import; a
        // missing display field only leaves the text shorter.
        const int iChave = arq.Exige(chave, QString::fromLatin1(d.arquivo));
        const int iLinha = arq.Indice(QString::fromLatin1(d.campoLinha));
        QHash<QString, int> locais = Mapa(QStringLiteral("Select %1, %2 From %3 Order by %1").arg(codigo, chave, tabela), db);
        TSecao secao(db, arq, tabela, codigo, naoEscritos, traduzidos);
        TProximoCodigoImportacao proximo(tabela, codigo, db);
        for (int i = 0; i < arq.Linhas(); ++i) {
            Linha(QString::fromUtf8(d.textoLinha) + arq.Texto(i, iLinha));
            const QString k = arq.Texto(i, iChave);
            if (k.isEmpty()) {
                ++r.SemChave;
                continue;
            }
            QHash<QString, QVariant> t;
            if (traduz) traduz(arq, i, t);
            // The key is noted at once, so when a file brings "FILTROS" twice the second row
            // updates what the first inserted. The finished map is what later sections use to
            // translate this text.
            locais.insert(k, Grava(secao, proximo, Local(locais, k), i, t));
        }
        return locais;
    }
};

}  // namespace

TResultadoImportacao ImportaCadastros(const QString& pasta, const TOpcoesImportacao& opcoes, const TAvisoTroca& aviso, QSqlDatabase db) {
    // Recorded before the transaction opens, so the attempt is not part of what the import
    // confirms or gives up.
    GravaAuditoria(UsuarioAtual, QStringLiteral("IMPORTACAO DE DADOS"), TextoAuditoria(opcoes), db);
    TImportacao imp{db, pasta, opcoes, aviso, {}, {}};
    try {
        // All sections share this transaction and Confirma comes after the last one, so a refused
        // row in any file means that none of them is confirmed.
        TTransacao t(db);
        // 1. Customer activities.
        const QHash<QString, int> ativ =
            imp.Simples({"AtivCli.xml", "ATIVCLI", "CODATIVCLI", "DESATIVCLI", "Atualizando AtivCli . Aguarde...", "Atualizando AtivCli ",
                         "CODATIVCLI"});

        // 2. Customers, by CNPJ or CPF; the activity through its text.
        {
            Avisa(aviso, QStringLiteral("Atualizando Clientes. Aguarde..."));
            TArquivoLido arq(pasta, QStringLiteral("clientes.xml"));
            // Both fields must be in the file, though a single row needs only one of them filled.
            const int iCnpj = arq.Exige(QStringLiteral("CNPJCLI"), QStringLiteral("clientes.xml"));
            const int iCpf = arq.Exige(QStringLiteral("CPFCLI"), QStringLiteral("clientes.xml"));
            const int iAtiv = arq.Indice(QStringLiteral("DESATIVCLI")), iCod = arq.Indice(QStringLiteral("CODCLI"));
            QHash<QString, int> porCnpj = Mapa(QStringLiteral("Select CodCli, CNPJCli From Clientes Order by CodCli"), db);
            QHash<QString, int> porCpf = Mapa(QStringLiteral("Select CodCli, CPFCli From Clientes Order by CodCli"), db);
            TSecao secao(db, arq, QStringLiteral("CLIENTES"), QStringLiteral("CODCLI"), {QStringLiteral("DESATIVCLI")},
                         {QStringLiteral("CODATIVCLI")});
            TProximoCodigoImportacao proximo(QStringLiteral("Clientes"), QStringLiteral("CodCli"), db);
            for (int i = 0; i < arq.Linhas(); ++i) {
                imp.Linha(QStringLiteral("Atualizando cliente ") + arq.Texto(i, iCod));
                const QString cnpj = arq.Texto(i, iCnpj), cpf = arq.Texto(i, iCpf);
                if (cnpj.isEmpty() && cpf.isEmpty()) {
                    ++imp.r.SemChave;
                    continue;
                }
                QHash<QString, QVariant> tr;
                const auto a = ativ.constFind(arq.Texto(i, iAtiv));
                // An activity that is empty or unknown leaves the customer without one; it does
                // not stop the import as an unknown product group does.
                tr.insert(QStringLiteral("CODATIVCLI"), a != ativ.constEnd() ? QVariant(*a) : QVariant());
                std::optional<int> local;
                // The CNPJ decides first. The CPF is tried only when the CNPJ is empty or not
                // found, so a row with a new CNPJ and a known CPF updates the customer of that
                // CPF.
                if (!cnpj.isEmpty() && porCnpj.contains(cnpj)) local = porCnpj.value(cnpj);
                else if (!cpf.isEmpty() && porCpf.contains(cpf)) local = porCpf.value(cpf);
                const int codigo = imp.Grava(secao, proximo, local, i, tr);
                // Lets a later row of the file find this customer by either number. A number
                // already in the map keeps the code it had.
                if (!cnpj.isEmpty() && !porCnpj.contains(cnpj)) porCnpj.insert(cnpj, codigo);
                if (!cpf.isEmpty() && !porCpf.contains(cpf)) porCpf.insert(cpf, codigo);
            }
        }

        // 3-5. Suppliers, manufacturers, product groups.
        imp.Simples({"fornecedores.xml", "FORNECEDORES", "CODFOR", "CNPJFOR", "Atualizando Fornecedores. Aguarde...", "Atualizando Fornecedores ",
                     "CODFOR"});
        // Kept because products and similar products name their manufacturer by this text; the
        // section has to run before both.
        const QHash<QString, int> fabr = imp.Simples({"Fabricantes.xml", "FABRICANTES", "CODFABR", "DESFABR", "Atualizando Fabricantes. Aguarde...",
                                                      "Atualizando Fabricantes ", "DESFABR"});
        const QHash<QString, int> grupos = imp.Simples(
            {"GrupoProd.xml", "GRUPOPROD", "CODGRU", "DESCGRU", "Atualizando GrupoProd . Aguarde...", "Atualizando GrupoProd ", "DESCGRU"});

        // 6. Descriptions, their group through its text.
        const QHash<QString, int> descricoes = imp.Simples(
            {"DescProd.xml", "DESCPROD", "CODDESCPRO", "DESCDESCPRO", "Atualizando DescProd  . Aguarde...", "Atualizando DescProd  ", "DESCDESCPRO"},
            {QStringLiteral("DESCGRU")},
            [&](const TArquivoLido& arq, int i, QHash<QString, QVariant>& tr) {
                const QString g = arq.Texto(i, arq.Indice(QStringLiteral("DESCGRU")));
                // A description without a group is stored with a null group. A group that is named
                // but not found stops the import, since the groups of the same set of files were
                // loaded just before.
                if (g.isEmpty()) {
                    tr.insert(QStringLiteral("CODGRU"), QVariant());
                    return;
                }
                if (!grupos.contains(g)) throw EOrvalis(QStringLiteral("Grupo de produto \"%1\" não cadastrado!").arg(g));
                tr.insert(QStringLiteral("CODGRU"), grupos.value(g));
            },
            {QStringLiteral("CODGRU")});

        // 7. Products: prices, cost and stock only when asked; the location of a new one always.
        const QHash<QString, int> produtos = [&] {
            Avisa(aviso, QStringLiteral("Atualizando Produtos  . Aguarde..."));
            TArquivoLido arq(pasta, QStringLiteral("Produtos.xml"));
            const int iRef = arq.Exige(QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("Produtos.xml"));
            const int iFabr = arq.Exige(QStringLiteral("DESFABR"), QStringLiteral("Produtos.xml"));
            const int iDesc = arq.Exige(QStringLiteral("DESCDESCPRO"), QStringLiteral("Produtos.xml"));
            // These columns are in neither the insert nor the update: an existing product keeps
            // its values and a new one gets the table's defaults. DESFABR and DESCDESCPRO are here
            // because their texts are replaced by the two translated codes.
            QSet<QString> nao{"MARGLUC", "PRECUS", "PREVENDA", "MARGLUC2", "PREVENDA2", "ESTMINIMO", "ESTMAXIMO", "PRECUSANT", "DTULTENTRADA",
                              "CUSTOULTENTRADA", "ESTOQUE", "DATAALTPREVENDA", "DESFABR", "DESCDESCPRO"};
            if (opcoes.Custo) nao.remove(QStringLiteral("PRECUS"));
            if (opcoes.PrecoVenda)
                for (const char* c : {"MARGLUC", "MARGLUC2", "PREVENDA", "PREVENDA2"}) nao.remove(QString::fromLatin1(c));
            // Takes the same products as the export does, those with a code above 0. A product
            // outside that range is not matched, even when its reference is the same.
            QHash<QString, int> locais =
                Mapa(QStringLiteral("Select CodPro, ReferenciaInterna From Produtos Where CodPro > 0 Order by CodPro"), db);
            TSecao secao(db, arq, QStringLiteral("PRODUTOS"), QStringLiteral("CODPRO"), nao, {QStringLiteral("CODFABR"), QStringLiteral("CODDESCPRO")},
                         true);
            // Without the option an existing product keeps its location, while a new one still
            // takes it from the file.
            if (!opcoes.Local) secao.SemAtualizar(QStringLiteral("LOCAL"));
            secao.EmLotes(&imp.linhaAtual);
            TProximoCodigoImportacao proximo(QStringLiteral("Produtos"), QStringLiteral("CodPro"), db);
            for (int i = 0; i < arq.Linhas(); ++i) {
                const QString ref = arq.Texto(i, iRef);
                imp.Linha(QStringLiteral("Atualizando Produtos  ") + ref);
                if (ref.isEmpty()) {
                    ++imp.r.SemChave;
                    continue;
                }
                const QString f = arq.Texto(i, iFabr), d = arq.Texto(i, iDesc);
                // An empty text is refused as well, because the maps hold no empty key. One
                // product that cannot be translated stops the whole import.
                if (!fabr.contains(f)) throw EOrvalis(QStringLiteral("Fabricante \"%1\" não cadastrado!").arg(f));
                if (!descricoes.contains(d)) throw EOrvalis(QStringLiteral("Descrição de produto \"%1\" não cadastrada!").arg(d));
                const QHash<QString, QVariant> tr{{QStringLiteral("CODFABR"), fabr.value(f)}, {QStringLiteral("CODDESCPRO"), descricoes.value(d)}};
                locais.insert(ref, imp.Grava(secao, proximo, TImportacao::Local(locais, ref), i, tr));
            }
            // Sends the rows that did not fill a block; without this call up to 49 updates at the
            // end of the file would be lost.
            secao.Descarrega();
            return locais;
        }();

        // 8. Vehicle makers; 9. models, matched by description within their maker.
        const QHash<QString, int> montadoras = imp.Simples({"montadoras.xml", "MONTADORAS", "CODMON", "DESMON",
                                                            "Atualizando montadoras  . Aguarde...", "Atualizando montadoras  ", "DESMON"});
        QHash<QString, int> modelosPorDesc;  // description -> the first local model, for the applications
        {
            Avisa(aviso, QStringLiteral("Atualizando Modelos  . Aguarde..."));
            TArquivoLido arq(pasta, QStringLiteral("Modelos.xml"));
            const int iMod = arq.Exige(QStringLiteral("DESMOD"), QStringLiteral("Modelos.xml"));
            const int iMon = arq.Exige(QStringLiteral("DESMON"), QStringLiteral("Modelos.xml"));
            // Built by hand and not through Mapa because the key joins two columns, the
            // description and the maker.
            QHash<QString, int> locais;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodMod, DesMod, Coalesce(CodMon, 0) From Modelos Order by CodMod"), {}, db);
            while (q.next()) {
                const QString k = ChaveModelo(q.value(1).toString(), q.value(2).toInt());
                if (!locais.contains(k)) locais.insert(k, q.value(0).toInt());
            }
            TSecao secao(db, arq, QStringLiteral("MODELOS"), QStringLiteral("CODMOD"), {QStringLiteral("DESMON")}, {QStringLiteral("CODMON")});
            TProximoCodigoImportacao proximo(QStringLiteral("Modelos"), QStringLiteral("CodMod"), db);
            for (int i = 0; i < arq.Linhas(); ++i) {
                const QString mod = arq.Texto(i, iMod), mon = arq.Texto(i, iMon);
                imp.Linha(QStringLiteral("Atualizando Modelos  ") + mod);
                if (mod.isEmpty() || mon.isEmpty()) {
                    ++imp.r.SemChave;
                    continue;
                }
                // An unknown maker gives 0, which is also what the query above gives a model with
                // no maker, so the two meet under the same key.
                const int codMon = montadoras.value(mon, 0);
                const QHash<QString, QVariant> tr{{QStringLiteral("CODMON"), codMon}};
                const QString k = ChaveModelo(mod, codMon);
                locais.insert(k, imp.Grava(secao, proximo, TImportacao::Local(locais, k), i, tr));
            }
            // Read again after the section so that models just inserted are included. Applications
            // name a model by its description alone, so where makers share a description the
            // lowest code is used.
            modelosPorDesc = Mapa(QStringLiteral("Select CodMod, DesMod From Modelos Order by CodMod"), db);
        }

        // 10. Similar products, replaced whole when asked.
        if (opcoes.Similares) {
            Avisa(aviso, QStringLiteral("Atualizando similares  . Aguarde..."));
            TArquivoLido arq(pasta, QStringLiteral("similares.xml"));
            const int iSim = arq.Exige(QStringLiteral("CODSIM"), QStringLiteral("similares.xml"));
            const int iRef = arq.Exige(QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("similares.xml"));
            const int iFabr = arq.Exige(QStringLiteral("DESFABR"), QStringLiteral("similares.xml"));
            // Deleting and filling again belong to the same transaction, so a refusal further on
            // does not leave the table emptied.
            ExecutaSQL(QStringLiteral("Delete From Similares"), {}, db);
            // With the empty code name CODSIM is an ordinary column here and goes in as the file
            // has it; only product and manufacturer are translated.
            TSecao secao(db, arq, QStringLiteral("SIMILARES"), QString(), {QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("DESFABR")},
                         {QStringLiteral("CODPRO"), QStringLiteral("CODFABR")});
            for (int i = 0; i < arq.Linhas(); ++i) {
                imp.Linha(QStringLiteral("Atualizando similares  ") + arq.Texto(i, iSim));
                const QString ref = arq.Texto(i, iRef);
                // A similar of a product that is not in the database is passed over without being
                // counted.
                if (ref.isEmpty() || !produtos.contains(ref)) continue;
                const QString f = arq.Texto(i, iFabr);
                if (!fabr.contains(f)) throw EOrvalis(QStringLiteral("Fabricante \"%1\" não cadastrado!").arg(f));
                try {
                    secao.Insere(i, 0, {{QStringLiteral("CODPRO"), produtos.value(ref)}, {QStringLiteral("CODFABR"), fabr.value(f)}});
                } catch (const EBancoDados& e) {
                    // Only a repeated key is tolerated: that row is left out and counted, and the
                    // loop goes on. Any other database error ends the import.
                    if (!e.ChaveDuplicada()) throw;
                    ++imp.r.SimilaresRepetidos;
                }
            }
        }

        // 11. Vehicle applications, replaced whole when asked; numbered from 1 again.
        if (opcoes.Aplicacoes) {
            Avisa(aviso, QStringLiteral("Atualizando aplicacoes  . Aguarde..."));
            TArquivoLido arq(pasta, QStringLiteral("aplicacoes.xml"));
            const int iRef = arq.Exige(QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("aplicacoes.xml"));
            const int iMod = arq.Exige(QStringLiteral("DESMOD"), QStringLiteral("aplicacoes.xml"));
            const int iCod = arq.Indice(QStringLiteral("CODAPLIC"));
            ExecutaSQL(QStringLiteral("Delete From Aplicacoes"), {}, db);
            TSecao secao(db, arq, QStringLiteral("APLICACOES"), QStringLiteral("CODAPLIC"),
                         {QStringLiteral("REFERENCIAINTERNA"), QStringLiteral("DESMOD")}, {QStringLiteral("CODPRO"), QStringLiteral("CODMOD")});
            // Must come after the delete above: the highest code of the emptied table is null, so
            // the numbering starts over. The file's own CODAPLIC appears only in the row text.
            TProximoCodigoImportacao proximo(QStringLiteral("Aplicacoes"), QStringLiteral("CodAplic"), db);
            for (int i = 0; i < arq.Linhas(); ++i) {
                imp.Linha(QStringLiteral("Atualizando aplicacoes  ") + arq.Texto(i, iCod));
                const QString ref = arq.Texto(i, iRef), mod = arq.Texto(i, iMod);
                // Checked before a number is taken, so rows that are passed over leave no gaps in
                // the new codes.
                if (!produtos.contains(ref) || !modelosPorDesc.contains(mod)) continue;
                secao.Insere(i, proximo.Proximo(),
                             {{QStringLiteral("CODPRO"), produtos.value(ref)}, {QStringLiteral("CODMOD"), modelosPorDesc.value(mod)}});
            }
        }

        // Descriptions that nothing uses go.
        imp.Linha(QStringLiteral("Finalizando. Aguarde..."));
        // Runs after the products, so that a description imported for one of them is already in
        // use; any description, old or just imported, that neither a product nor a service refers
        // to is deleted.
        imp.r.DescricoesRemovidas =
            ExecutaSQL(QStringLiteral("Delete From DescProd d Where not exists (Select 1 From Produtos p Where p.CodDescPro = d.CodDescPro) "
                                      "and not exists (Select 1 From Servicos s Where s.CodDesc = d.CodDescPro)"),
                       {}, db)
                .numRowsAffected();
        t.Confirma();
    } catch (const EOrvalis& e) {
        // The codes come from a maximum read once per section, so a duplicate key usually means
        // that another user took one in the meantime and a new run reads a fresh maximum. The text
        // of the current row is put into the message because it is the only hint to where the
        // import stopped.
        QString erro = e.Mensagem();
        if (const auto* b = dynamic_cast<const EBancoDados*>(&e); b && b->ChaveDuplicada())
            erro = QStringLiteral("Código já utilizado por outro usuário durante a importação. Execute a importação novamente.\n") + erro;
        throw EOrvalis(QStringLiteral("Não foi possível realizar a importação. \n") + imp.linhaAtual + QStringLiteral("\nErro: ") + erro);
    }
    return imp.r;
}

// The repeated similars get a line only when there are some; the other counters stay in the result
// for the caller.
QString MensagemFimImportacao(const TResultadoImportacao& r) {
    QString m = QStringLiteral("Importação realizada!");
    if (r.SimilaresRepetidos > 0) m += QStringLiteral("\n%1 similar(es) repetido(s) não importado(s).").arg(r.SimilaresRepetidos);
    return m;
}

}  // namespace orv::troca
