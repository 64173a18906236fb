#include "pricing/TrocaProdutos.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Cifra.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "platform/DataPacket.h"
#include "platform/LojaRemota.h"

#include <climits>
#include <utility>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpSocket>

namespace orv {

namespace {

QString ArquivoServidorRemoto() { return QDir(PastaPrograma()).filePath(QStringLiteral("ServidorRemoto.ini")); }

void Avisa(const TProgressoTroca& p, const QString& t) {
    if (p) p(t);
}

// The packet type of a column as the driver reports it.
TCampoPacote CampoDe(const QSqlField& f) {
    TCampoPacote c;
    c.Nome = f.name().toUpper();
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt: c.Tipo = QStringLiteral("i4"); break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: c.Tipo = QStringLiteral("i8"); break;
    case QMetaType::Double:
    case QMetaType::Float: c.Tipo = QStringLiteral("r8"); break;
    case QMetaType::QDate: c.Tipo = QStringLiteral("date"); break;
    case QMetaType::QDateTime:
    case QMetaType::QTime: c.Tipo = QStringLiteral("dateTime"); break;
    case QMetaType::QByteArray: c.Tipo.clear(); break;  // binary columns do not travel
    default:
        c.Tipo = QStringLiteral("string");
        c.Largura = f.length() > 0 ? f.length() : 0;
    }
    return c;
}

// Every row of a fixed statement into a packet, columns by the names the database gives.
void AcrescentaLinhas(TDataPacket& p, TLeituraSQL& q) {
    const QSqlRecord& r = q.Campos();
    QList<int> colunas;
    if (p.Campos.isEmpty()) {
        for (int i = 0; i < r.count(); ++i) {
            const TCampoPacote c = CampoDe(r.field(i));
            if (c.Tipo.isEmpty()) continue;
            p.Campos << c;
        }
    }
    for (const TCampoPacote& c : p.Campos) colunas << r.indexOf(c.Nome);
    while (q.Proxima()) {
        QVariantList v;
        for (int i = 0; i < colunas.size(); ++i) {
            const int k = colunas[i];
            if (k < 0 || q.Nulo(k)) {
                v << QVariant();
                continue;
            }
            const QString& t = p.Campos[i].Tipo;
            if (t == QLatin1String("string")) v << q.Texto(k);
            else if (t == QLatin1String("i4") || t == QLatin1String("i8")) v << q.Inteiro64(k);
            else if (t == QLatin1String("r8")) v << q.Real(k);
            else v << q.Valor(k);
        }
        p.Linhas << v;
    }
}

// Rows of a registry by a list of codes, a bounded number of bound codes per statement.
TDataPacket PorCodigos(QSqlDatabase central, const QString& select, const QString& chave, const QList<int>& codigos) {
    TDataPacket p;
    constexpr int kPorVez = 200;
    for (int i = 0; i < codigos.size(); i += kPorVez) {
        const QList<int> parte = codigos.mid(i, kPorVez);
        QVariantList v;
        for (int c : parte) v << c;
        TLeituraSQL q(select + QStringLiteral(" Where ") + chave + QStringLiteral(" in (") +
                          QStringList(parte.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(") Order by ") + chave,
                      v, central);
        AcrescentaLinhas(p, q);
    }
    return p;
}

QList<int> CodigosDistintos(const TDataPacket& p, const QString& campo) {
    const int k = p.IndiceCampo(campo);
    QList<int> l;
    QSet<int> vistos;
    if (k < 0) return l;
    for (const QVariantList& linha : p.Linhas) {
        const QVariant v = linha.value(k);
        if (v.isNull()) continue;
        const int c = v.toInt();
        if (!vistos.contains(c)) {
            vistos.insert(c);
            l << c;
        }
    }
    std::sort(l.begin(), l.end());
    return l;
}

// A packet read for the import: it must hold the columns the import cannot do without.
TDataPacket LeArquivoTroca(const QString& arquivo, const QStringList& obrigatorios) {
    TDataPacket p = TDataPacket::Le(arquivo, kTamanhoMaximoTroca);
    for (const QString& c : obrigatorios)
        if (p.IndiceCampo(c) < 0)
            throw EOrvalis(QStringLiteral("O arquivo \"%1\" não é um arquivo de exportação de produtos (falta o campo %2)! "
                                          "Nada foi importado.")
                               .arg(QFileInfo(arquivo).fileName(), c));
    return p;
}

QString Ref(const QVariant& v) { return v.toString().trimmed(); }

// Insert of a packet row into a local table, by the column names both sides have.
class TInsercao {
public:
    TInsercao(QSqlDatabase db, const QString& tabela, const TDataPacket& p, const QSet<QString>& fora) {
        const QSqlRecord local = db.record(tabela);
        QStringList nomes, marcas;
        for (int i = 0; i < p.Campos.size(); ++i) {
            const QString n = p.Campos[i].Nome.toUpper();
            if (fora.contains(n) || local.indexOf(n) < 0) continue;
            m_indices << i;
            m_nomes << n;
            nomes << n;
            marcas << QStringLiteral("?");
        }
        m_q = Prepara(QStringLiteral("Insert into %1 (%2) values (%3)").arg(tabela, nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                      db);
    }
    // Values by column name override the file's (remapped keys).
    void Insere(const QVariantList& linha, const QHash<QString, QVariant>& troca) {
        for (int i = 0; i < m_indices.size(); ++i) {
            const auto t = troca.constFind(m_nomes[i]);
            m_q.bindValue(i, t != troca.constEnd() ? *t : linha.value(m_indices[i]));
        }
        Executa(m_q);
    }

private:
    QSqlQuery m_q;
    QList<int> m_indices;
    QStringList m_nomes;
};

int NovoCodigo(QSqlDatabase db, const QString& tabela, const QString& chave) {
    return ValorSQL(QStringLiteral("Select coalesce(max(%1), 0) + 1 From %2").arg(chave, tabela), {}, db).toInt();
}

// Makers or descriptions by name: a name present here keeps its local code; a new one is inserted
// under the file's code, or a new code when another entry here has that code.
int ImportaRegistro(QSqlDatabase db, const TDataPacket& p, const QString& tabela, const QString& chave, const QString& nome,
                    QHash<int, int>& mapa) {
    QSqlQuery porNome = Prepara(QStringLiteral("Select %1 From %2 Where %3 = ?").arg(chave, tabela, nome), db);
    QSqlQuery porCodigo = Prepara(QStringLiteral("Select 1 From %1 Where %2 = ?").arg(tabela, chave), db);
    TInsercao ins(db, tabela, p, {QStringLiteral("DATAALT")});
    QSqlQuery grupo = Prepara(QStringLiteral("Select 1 From GrupoProd Where CodGru = ?"), db);
    const int kCod = p.IndiceCampo(chave), kNome = p.IndiceCampo(nome);
    const int kGru = p.IndiceCampo(QStringLiteral("CODGRU")), kSub = p.IndiceCampo(QStringLiteral("CODSUBGRU"));
    int novos = 0;
    for (const QVariantList& l : p.Linhas) {
        const int codigo = l.value(kCod).toInt();
        porNome.bindValue(0, l.value(kNome));
        Executa(porNome);
        if (porNome.next()) {
            mapa[codigo] = porNome.value(0).toInt();
            porNome.finish();
            continue;
        }
        porNome.finish();
        porCodigo.bindValue(0, codigo);
        Executa(porCodigo);
        const bool ocupado = porCodigo.next();
        porCodigo.finish();
        const int local = ocupado ? NovoCodigo(db, tabela, chave) : codigo;
        QHash<QString, QVariant> troca{{chave.toUpper(), local}};
        // A group this installation does not have is left empty rather than refused.
        for (int k : {kGru, kSub}) {
            if (k < 0 || l.value(k).isNull()) continue;
            grupo.bindValue(0, l.value(k));
            Executa(grupo);
            if (!grupo.next()) troca[p.Campos[k].Nome.toUpper()] = QVariant();
            grupo.finish();
        }
        ins.Insere(l, troca);
        mapa[codigo] = local;
        ++novos;
    }
    return novos;
}

}  // namespace

TServidorCentral LeServidorRemoto() {
    TServidorCentral s;
    if (!QFile::exists(ArquivoServidorRemoto())) return s;
    QSettings ini(ArquivoServidorRemoto(), QSettings::IniFormat);
    s.Servidor = ini.value(QStringLiteral("Servidor/Nome")).toString();
    s.Usuario = ini.value(QStringLiteral("Servidor/Usuario")).toString();
    try {
        s.Senha = Decodifica(ini.value(QStringLiteral("Servidor/Senha")).toString());
    } catch (const EOrvalis&) {
        s.Senha.clear();  // made on another workstation: typed again
    }
    return s;
}

void GravaServidorRemoto(const TServidorCentral& s) {
    QSettings ini(ArquivoServidorRemoto(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Servidor/Nome"), s.Servidor.trimmed());
    ini.setValue(QStringLiteral("Servidor/Usuario"), s.Usuario.trimmed());
    ini.setValue(QStringLiteral("Servidor/Senha"), Codifica(s.Senha));
    ini.sync();
    QFile::setPermissions(ArquivoServidorRemoto(), QFile::ReadOwner | QFile::WriteOwner);
}

QSqlDatabase ConectaCentral(const TServidorCentral& s, int limiteMs) {
    const QString endereco = s.Servidor.trimmed();
    if (endereco.isEmpty()) throw EOrvalis(QStringLiteral("Informe o nome do servidor"));
    QString host, arquivo;
    int porta = 3050;
    TLojaRemota::Separa(endereco, host, porta, arquivo);
    if (!host.isEmpty()) {
        // The engine's own connect wait is long: a host that does not answer is given up here.
        QTcpSocket sock;
        sock.connectToHost(host, quint16(porta));
        if (!sock.waitForConnected(limiteMs))
            throw EOrvalis(QStringLiteral("O servidor \"%1\" não respondeu! Verifique o nome do servidor e a rede.").arg(host));
        sock.abort();
    }
    TParametrosConexao p;
    p.Servidor = host.isEmpty() ? QString() : (porta == 3050 ? host : host + QLatin1Char('/') + QString::number(porta));
    p.PathBD = arquivo;
    p.UsuarioBD = s.Usuario.trimmed().isEmpty() ? Instalacao::UsuarioComum() : s.Usuario.trimmed();
    p.SenhaBD = s.Senha;
    return AbreConexao(p, kConexaoCentral);
}

void DesconectaCentral() {
    FechaConexao(kConexaoCentral);
    QSqlDatabase::removeDatabase(kConexaoCentral);
}

bool ImportacaoLocalPermitida(QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select ImpVendaExt From Config"), {}, db).toString().trimmed() == QLatin1String("S");
}

TResultadoExportaProdutos ExportaProdutos(QSqlDatabase central, const QDate& referencia, const QString& pasta,
                                     const TProgressoTroca& progresso) {
    TResultadoExportaProdutos r;
    const QDir dir(pasta);
    Avisa(progresso, QStringLiteral("Consultando produtos novos. Aguarde..."));
    TDataPacket novos;
    {
        TLeituraSQL q(QStringLiteral("Select * From Produtos Where DataCadastro >= ? Order by CodPro"), {QDateTime(referencia, QTime(0, 0))},
                      central);
        AcrescentaLinhas(novos, q);
    }
    novos.Grava(dir.filePath(kArqProdutosNovos));
    r.ProdutosNovos = int(novos.Linhas.size());
    const QList<int> descricoes = CodigosDistintos(novos, QStringLiteral("CODDESCPRO"));
    const QList<int> fabricantes = CodigosDistintos(novos, QStringLiteral("CODFABR"));
    // Files of an earlier run that this one does not write would be applied with it: removed.
    if (descricoes.isEmpty()) {
        QFile::remove(dir.filePath(kArqDescricoes));
    } else {
        const TDataPacket d = PorCodigos(central, QStringLiteral("Select * From DescProd"), QStringLiteral("CodDescPro"), descricoes);
        d.Grava(dir.filePath(kArqDescricoes));
        r.Descricoes = int(d.Linhas.size());
    }
    if (fabricantes.isEmpty()) {
        QFile::remove(dir.filePath(kArqFabricantes));
    } else {
        const TDataPacket f = PorCodigos(central, QStringLiteral("Select CodFabr, DesFabr, MargLucIni, MargLucFin From Fabricantes"),
                                         QStringLiteral("CodFabr"), fabricantes);
        f.Grava(dir.filePath(kArqFabricantes));
        r.Fabricantes = int(f.Linhas.size());
    }
    Avisa(progresso, QStringLiteral("Consultando produtos alterados. Aguarde..."));
    TDataPacket alterados;
    {
        TLeituraSQL q(QStringLiteral("Select P.CodPro, P.CodProFabr, P.CodFabr, P.Estoque, P.PreCus, P.MargLuc, P.PreVenda From Produtos P"
                                     " Where exists (Select 1 From ProdutosMov PM Where PM.CodPro = P.CodPro and PM.Data >= ?)"
                                     " Order by P.CodPro"),
                      {referencia}, central);
        AcrescentaLinhas(alterados, q);
    }
    Avisa(progresso, QStringLiteral("Gravando arquivo. Aguarde..."));
    alterados.Grava(dir.filePath(kArqProdutos));
    r.ProdutosAlterados = int(alterados.Linhas.size());
    return r;
}

TResultadoImportaProdutos ImportaProdutos(const QString& pasta, const TProgressoTroca& progresso, QSqlDatabase db) {
    const QDir dir(pasta);
    // Every file is read and checked before anything is written.
    const bool temFabr = QFile::exists(dir.filePath(kArqFabricantes));
    const bool temDesc = QFile::exists(dir.filePath(kArqDescricoes));
    const bool temNovos = QFile::exists(dir.filePath(kArqProdutosNovos));
    if (!QFile::exists(dir.filePath(kArqProdutos)))
        throw EOrvalis(QStringLiteral("Arquivo \"%1\" não encontrado na pasta do programa! Nada foi importado.").arg(kArqProdutos));
    Avisa(progresso, QStringLiteral("Lendo arquivos. Aguarde..."));
    const TDataPacket fabr = temFabr ? LeArquivoTroca(dir.filePath(kArqFabricantes), {QStringLiteral("CODFABR"), QStringLiteral("DESFABR")})
                                     : TDataPacket();
    const TDataPacket desc = temDesc ? LeArquivoTroca(dir.filePath(kArqDescricoes), {QStringLiteral("CODDESCPRO"), QStringLiteral("DESCDESCPRO")})
                                     : TDataPacket();
    const TDataPacket novos =
        temNovos ? LeArquivoTroca(dir.filePath(kArqProdutosNovos), {QStringLiteral("CODPRO"), QStringLiteral("CODPROFABR"), QStringLiteral("CODFABR")})
                 : TDataPacket();
    const TDataPacket precos = LeArquivoTroca(dir.filePath(kArqProdutos),
                                              {QStringLiteral("CODPRO"), QStringLiteral("CODPROFABR"), QStringLiteral("CODFABR"),
                                               QStringLiteral("ESTOQUE"), QStringLiteral("PRECUS"), QStringLiteral("MARGLUC"),
                                               QStringLiteral("PREVENDA")});
    TResultadoImportaProdutos r;
    RepeteEmConflito(db, [&] {
        r = TResultadoImportaProdutos();
        QHash<int, int> mapaFabr, mapaDesc;
        Avisa(progresso, QStringLiteral("Gravando produtos novos. Aguarde..."));
        if (temFabr)
            r.FabricantesNovos = ImportaRegistro(db, fabr, QStringLiteral("Fabricantes"), QStringLiteral("CodFabr"), QStringLiteral("DesFabr"), mapaFabr);
        if (temDesc)
            r.DescricoesNovas =
                ImportaRegistro(db, desc, QStringLiteral("DescProd"), QStringLiteral("CodDescPro"), QStringLiteral("DescDescPro"), mapaDesc);
        const auto fabrLocal = [&](const QVariant& v) -> QVariant {
            if (v.isNull()) return v;
            return mapaFabr.value(v.toInt(), v.toInt());
        };
        QSqlQuery existe = Prepara(QStringLiteral("Select CodProFabr, CodFabr From Produtos Where CodPro = ?"), db);
        // Is the stored product (reference and maker) the file's product?
        const auto mesmoQue = [&](const QVariant& refGuardada, const QVariant& fabrGuardado, const QVariant& refArquivo,
                                  const QVariant& fabrArquivo) {
            return Ref(refGuardada) == Ref(refArquivo) &&
                   (fabrGuardado.isNull() ? fabrArquivo.isNull() : fabrGuardado.toInt() == fabrLocal(fabrArquivo).toInt());
        };
        // Lookup on the stored row by its code.
        const auto mesmoProduto = [&](int codigo, const QVariant& refArquivo, const QVariant& fabrArquivo, bool& achou) {
            existe.bindValue(0, codigo);
            Executa(existe);
            achou = existe.next();
            const bool mesmo = achou && mesmoQue(existe.value(0), existe.value(1), refArquivo, fabrArquivo);
            existe.finish();
            return mesmo;
        };
        if (temNovos) {
            // Stock arrives through its movement; locks never travel.
            TInsercao ins(db, QStringLiteral("Produtos"), novos,
                          {QStringLiteral("ESTOQUE"), QStringLiteral("TRAVAPROD"), QStringLiteral("USUARIOATIVO")});
            const int kCod = novos.IndiceCampo(QStringLiteral("CODPRO")), kRef = novos.IndiceCampo(QStringLiteral("CODPROFABR")),
                      kFabr = novos.IndiceCampo(QStringLiteral("CODFABR")), kDesc = novos.IndiceCampo(QStringLiteral("CODDESCPRO")),
                      kEst = novos.IndiceCampo(QStringLiteral("ESTOQUE"));
            // The stored products within the file's codes, read in one statement (a round trip per
            // new product was most of a remote import): a code found is the file's product, skipped,
            // or another one, a collision; the ones inserted here join them.
            QHash<int, std::pair<QVariant, QVariant>> guardados;
            if (!novos.Linhas.isEmpty()) {
                int menor = INT_MAX, maior = INT_MIN;
                for (const QVariantList& l : novos.Linhas) {
                    menor = qMin(menor, l.value(kCod).toInt());
                    maior = qMax(maior, l.value(kCod).toInt());
                }
                QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, CodProFabr, CodFabr From Produtos Where CodPro between ? and ?"),
                                         {menor, maior}, db);
                while (q.next()) guardados.insert(q.value(0).toInt(), {q.value(1), q.value(2)});
            }
            int n = 0;
            for (const QVariantList& l : novos.Linhas) {
                const int codigo = l.value(kCod).toInt();
                if (const auto g = guardados.constFind(codigo); g != guardados.constEnd()) {
                    if (!mesmoQue(g->first, g->second, l.value(kRef), l.value(kFabr))) r.Colisoes << QString::number(codigo);
                    continue;
                }
                QHash<QString, QVariant> troca{{QStringLiteral("CODFABR"), fabrLocal(l.value(kFabr))}};
                if (kDesc >= 0 && !l.value(kDesc).isNull())
                    troca[QStringLiteral("CODDESCPRO")] = mapaDesc.value(l.value(kDesc).toInt(), l.value(kDesc).toInt());
                ins.Insere(l, troca);
                guardados.insert(codigo, {l.value(kRef), troca.value(QStringLiteral("CODFABR"))});
                const double estoque = kEst >= 0 ? l.value(kEst).toDouble() : 0;
                if (estoque != 0) AlteraEstoque(codigo, kHistEntradaArquivo, estoque, db, QStringLiteral("-"));
                ++r.ProdutosNovos;
                if (++n % 1000 == 0) Avisa(progresso, QStringLiteral("Gravando produtos novos. Aguarde... %1").arg(n));
            }
        }
        // The update itself asks whether the stored product is the file's (reference and maker, as
        // mesmoProduto compares them), and gives the stock it had: one statement a row. Only a row it
        // did not change is looked at again, to tell a collision from a product this side lacks.
        QSqlQuery atualiza = Prepara(QStringLiteral("Update Produtos set PreCus = ?, MargLuc = ?, PreVenda = ?, DataAlt = Current_Timestamp"
                                                    " Where CodPro = ? and Trim(Coalesce(CodProFabr, '')) = ?"
                                                    " and (CodFabr = ? or (CodFabr is null and ? = 1))"
                                                    " Returning Old.Estoque, New.CodPro"),
                                     db);
        const int kCod = precos.IndiceCampo(QStringLiteral("CODPRO")), kRef = precos.IndiceCampo(QStringLiteral("CODPROFABR")),
                  kFabr = precos.IndiceCampo(QStringLiteral("CODFABR")), kEst = precos.IndiceCampo(QStringLiteral("ESTOQUE")),
                  kCus = precos.IndiceCampo(QStringLiteral("PRECUS")), kMarg = precos.IndiceCampo(QStringLiteral("MARGLUC")),
                  kVenda = precos.IndiceCampo(QStringLiteral("PREVENDA"));
        int n = 0;
        for (const QVariantList& l : precos.Linhas) {
            const int codigo = l.value(kCod).toInt();
            if (++n % 1000 == 0) Avisa(progresso, QStringLiteral("Atualizando produto %1").arg(codigo));
            const QVariant fabr = l.value(kFabr);
            atualiza.bindValue(0, l.value(kCus));
            atualiza.bindValue(1, l.value(kMarg));
            atualiza.bindValue(2, l.value(kVenda));
            atualiza.bindValue(3, codigo);
            atualiza.bindValue(4, Ref(l.value(kRef)));
            atualiza.bindValue(5, fabrLocal(fabr).toInt());
            atualiza.bindValue(6, fabr.isNull() ? 1 : 0);
            Executa(atualiza);
            // With no such row the engine still answers one line, all NULL.
            const bool alterou = atualiza.next() && !atualiza.value(1).isNull();
            const double atual = alterou ? atualiza.value(0).toDouble() : 0;
            atualiza.finish();
            if (!alterou) {
                bool achou = false;
                mesmoProduto(codigo, l.value(kRef), fabr, achou);
                if (achou && !r.Colisoes.contains(QString::number(codigo))) r.Colisoes << QString::number(codigo);
                continue;
            }
            const double novo = l.value(kEst).toDouble();
            if (!l.value(kEst).isNull() && qAbs(novo - atual) > 1e-9)
                AlteraEstoque(codigo, kHistEntradaArquivo, novo, db, QStringLiteral("-"));
            ++r.ProdutosAtualizados;
        }
    });
    return r;
}

}  // namespace orv
