#include "shell/Inicializacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/ConsultaLeitura.h"
#include "foundation/Dialogos.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "shell/ConfigSistema.h"
#include "foundation/Configuracao.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>

namespace orv {

QString ArgumentoLancamento() {
    return Instalacao::Valor(QStringLiteral("Sistema/ArgumentoLancamento"), QStringLiteral("--orvalis-lancador"));
}

QString TituloPrincipal(const QString& usuario, const QDate& data, const QString& versao) {
    return QStringLiteral("ORVALIS - GESTÃO | USUARIO: ") + usuario + QStringLiteral(" | DATA: ") +
           data.toString(kFormatoData) + QStringLiteral(" | VERSÃO: ") + versao;
}

void CompletaAtualizacaoLancador(const QString& pasta) {
    const QDir d(pasta);
    const struct {
        const char* novo;
        const char* atual;
    } nomes[] = {{"OrvalisAtu", "Orvalis"}, {"OrvalisAtu.exe", "Orvalis.exe"}};
    for (const auto& n : nomes) {
        const QString novo = d.filePath(QLatin1String(n.novo));
        if (!QFile::exists(novo)) continue;
        const QString atual = d.filePath(QLatin1String(n.atual));
        // rename() replaces the old file in one step: there is never a moment without a launcher.
        if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(atual).constData()) == 0)
            QFile::setPermissions(atual, QFile::permissions(atual) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }
    QFile::remove(d.filePath(QStringLiteral("AtualizadorCliente.exe")));
    QFile::remove(d.filePath(QStringLiteral("AtualizadorCliente")));
}

bool PastaProibida(const QString& pasta) { return pasta.toUpper().contains(QLatin1String("DESKTOP")); }

bool ErroDeDesligamento(const QString& texto) { return texto.toUpper().contains(QLatin1String("SHUTDOWN")); }

QString TInicioSistema::PastaDoPrograma() { return PastaPrograma(); }

QString TInicioSistema::VersaoPrograma() {
    const QString v = VersaoArquivo(QCoreApplication::applicationFilePath());
    return v.isEmpty() ? QString::number(ORVALIS_VERSAO_BUILD) : v;
}

QDateTime TInicioSistema::CarregaConfiguracao() {
    cdsConfig().Fecha();
    cdsConfig().Carrega();
    // The secrets of the shared database need the shop's key: a workstation without it is told at
    // once, with what to do, rather than at the first e-mail.
    try {
        const TEstadoChaveLoja estado = ConfereChaveLoja(zcnOrvalis());
        m_temChaveLoja = estado == TEstadoChaveLoja::Confere || estado == TEstadoChaveLoja::Criada;
        const QString aviso = MensagemChaveLoja(estado);
        if (!aviso.isEmpty()) MostraAviso(aviso);
    } catch (const EBancoDados&) {
        throw;
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
    return cdsConfig().Data();
}

void TInicioSistema::AcertaRelogio(const QDateTime& data) {
    // A clock already within a second of the server's is left alone: no needless jumps.
    if (!data.isValid() || qAbs(QDateTime::currentDateTime().msecsTo(data)) < 1000) return;
    timespec ts;
    const qint64 ms = data.toMSecsSinceEpoch();
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    clock_settime(CLOCK_REALTIME, &ts);  // refused without the right to set the time: carry on
}

void TInicioSistema::AtualizaEsquema() {
    const TScriptAtualizacao& script = TScriptAtualizacao::Embutido();
    if (VersaoArmazenada(zcnOrvalis()) < script.VersaoPrograma()) {
        // The update runs as the administrator; afterwards the workstation works as the ordinary
        // database user, whatever user the database list's entry named.
        TParametrosConexao depois = ParametrosConexao();
        depois.UsuarioBD = Instalacao::UsuarioComum();
        depois.SenhaBD = Instalacao::SenhaComum();
        AtualizaBanco(script, depois, ProgressoAtualizacao());
        cdsConfig().Recarrega();
    }
    // The distributor network's key an older version kept in clear, encrypted by the first
    // workstation that has the shop's key, once the column is wide enough for it.
    if (!m_temChaveLoja) return;
    try {
        if (CifraChaveCDCEmClaro(zcnOrvalis())) cdsConfig().Recarrega();
    } catch (const EBancoDados&) {
        throw;
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
    }
}

void TInicioSistema::AbreBancosBoletos() {
    // The receivables windows read the banks' boleto settings when they need them; here the table
    // is only checked to be readable, as the start-up always did.
    ValorSQL(QStringLiteral("Select Count(1) From BancosBoletos"));
}

QList<TSenhaPadrao> SenhasPadraoEmUso() {
    struct TPadrao {
        QString usuario;
        const char* chave;
        const char* senha;
    };
    const TPadrao padroes[] = {
        {QStringLiteral("SYSDBA"), "Banco/SenhaAdministrador1", "masterkey"},
        {QStringLiteral("SYSDBA"), "Banco/SenhaAdministrador2", "orvalis"},
        {Instalacao::UsuarioComum().trimmed().toUpper(), "Banco/SenhaComum", "korda"},
        {UsuarioRelatorios().trimmed().toUpper(), "Banco/SenhaRelatorios", "orvrelat"},
    };
    QList<TSenhaPadrao> r;
    for (const TPadrao& p : padroes)
        if (Instalacao::Valor(QLatin1String(p.chave), QLatin1String(p.senha)) == QLatin1String(p.senha))
            r.append({p.usuario, QLatin1String(p.chave)});
    return r;
}

QString AvisoSenhasPadrao(bool porServidor, bool podeConfigurar) {
    if (!porServidor || !podeConfigurar) return QString();
    const QList<TSenhaPadrao> senhas = SenhasPadraoEmUso();
    if (senhas.isEmpty()) return QString();
    QStringList linhas;
    for (const TSenhaPadrao& s : senhas) linhas << QStringLiteral("- %1 (%2)").arg(s.Usuario, s.Chave);
    return QStringLiteral("Esta instalação ainda usa a senha padrão destes usuários do banco de dados:\r\n%1\r\n"
                          "Troque cada senha no servidor de banco de dados e informe a nova no arquivo Orvalis.ini "
                          "de cada computador, na chave indicada.")
        .arg(linhas.join(QStringLiteral("\r\n")));
}

bool TInicioSistema::ConexaoPorServidor() { return !ParametrosConexao().Servidor.trimmed().isEmpty(); }

bool TInicioSistema::IniciaSistema(const QStringList& argumentos) {
    CriaFundo();
    // The settings file holds the database administrator's password; one written by hand may be
    // open to every user of the computer.
    for (const QString& aviso : Instalacao::ProtegeArquivos()) MostraAviso(aviso);
    const QString usuario = ExecutaLogin();
    if (usuario == QLatin1String("ABORTAR")) {
        SolicitaFim();
        return false;
    }
    if (usuario.isEmpty()) {
        FechaJanelaPrincipal();
        SolicitaFim();
        return false;
    }
    UsuarioAtual = usuario;
    CompletaAtualizacaoLancador(PastaDoPrograma());
    if (argumentos.value(1) != ArgumentoLancamento()) {
        // Names the launcher's file as this system names programs.
#ifdef Q_OS_WIN
        MostraAviso(QStringLiteral("Execute o sistema a partir do arquivo Orvalis.exe!"));
#else
        MostraAviso(QStringLiteral("Execute o sistema a partir do arquivo Orvalis!"));
#endif
        SolicitaFim();
    }
    PosicionaSair();
    ModulosUsuarioAtual.clear();
    LimpaPadroes();
    try {
        const QDateTime data = CarregaConfiguracao();
        const QString host = ParametrosConexao().Servidor.section(QLatin1Char('/'), 0, 0).trimmed();
        // An embedded database or one on this computer shares this computer's clock.
        if (!host.isEmpty() && host.toUpper() != QLatin1String("LOCALHOST")) AcertaRelogio(data);
        AtualizaEsquema();
        AbreBancosBoletos();
        AplicaCorIdentificacao();
    } catch (const EBancoDados& e) {
        MostraErro(e.Mensagem());
        SolicitaFim();
    }
    ProcessaMensagens();
    if (PastaProibida(PastaDoPrograma())) {
        MostraErro(QStringLiteral("Não é possível executar o Orvalis nessa pasta!"));
        SolicitaFim();
    }
    AplicaPermissoes();
    // Passwords anyone can look up guard the shop's database: said to whoever can have them changed.
    if (!m_fim) {
        const QString aviso = AvisoSenhasPadrao(ConexaoPorServidor(), TemAcesso(kModuloConfiguracao));
        if (!aviso.isEmpty()) MostraAviso(aviso);
    }
    MontaMenuRelDinamicos();
    DefineTitulo(TituloPrincipal(UsuarioAtual, QDate::currentDate(), VersaoPrograma()));
    InstalaAtalhos();
    MostraImagemFundo();
    return true;
}

void TInicioSistema::TrataErro(const QString& texto) {
    try {
        LiberaProdutoAberto();
    } catch (const std::exception&) {
        // the connection may be the very thing that failed; the error below is what matters
    }
    if (ErroDeDesligamento(texto)) {
        MostraAviso(QStringLiteral("Sistema parado para manutenção!"));
        SolicitaFim();
    }
    // A fresh connection for whatever runs next: a broken one is dropped and opened again.
    const TParametrosConexao p = ParametrosConexao();
    FechaConexao();
    if (!p.PathBD.isEmpty() && !m_fim) {
        try {
            AbreConexao(p);
        } catch (const EOrvalis&) {
            // the server is down: the next query reports it
        }
    }
    MostraErro(texto);
    DefineFormatosRegionais();
}

}  // namespace orv
