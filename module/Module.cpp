/*
 * Connects a host program to the screens of this module through C entry points. Loading the
 * library runs the start-up block, which creates the application object, the lookup forms, the
 * error form and the data module. The host then calls DBSync to attach its database connection,
 * opens the screen as often as it likes, and calls LibExit at the end. Each of these calls runs
 * inside atBoundary, which turns exceptions into a result code and a stored text. After a failed
 * start-up or after LibExit, requireLoaded refuses further work.
 */
#include "module/ModuleExports.h"

#include "errors/TF_Erro.h"
#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/grid/TdxUnitsLoader.h"
#include "services/ServiceUnits.h"
#include "session/RotinasBanco.h"
#include "session/TDataModule_Library.h"

#include <QApplication>
#include <QPointer>
#include <cstdio>

namespace {

// Text of the last failure reported to the host.
QByteArray& lastError()
{
    // A local static is built on first use, here during the constructor of `lifetime`, and is
    // therefore destroyed after it.
    static QByteArray text;
    return text;
}

// Runs an entry point's body; no exception leaves the module.
template <class Body> int atBoundary(const char* entry, Body&& body) noexcept
{
    // The old text goes first, so what ModuleLastError returns belongs to the latest call.
    lastError().clear();
    try {
        body();
        return 0;
    } catch (const EAbort&) {
        // A silent abort counts as success for the host. This handler must stay above the one for
        // Exception, its base class, which would otherwise catch it.
        return 0;
    } catch (const Exception& e) {
        lastError() = e.Message().toUtf8();
    } catch (const std::exception& e) {
        lastError() = e.what();
    } catch (...) {
        lastError() = QByteArray(entry) + ": unknown failure";
    }
    // An exception may carry an empty message; the host still gets some text with every non-zero
    // result.
    if (lastError().isEmpty())
        lastError() = QByteArray(entry) + ": failure";
    return 1;
}

// Why the shared objects are missing: the start-up block failed, or LibExit released them.
QString& startUpFailure()
{
    static QString text;
    return text;
}

void requireLoaded()
{
    // StartUp creates the data module after the forms and LibExit sets it to null, so this one
    // pointer stands for them all.
    if (DataModule_Library)
        return;
    if (!startUpFailure().isEmpty())
        throw Exception(QStringLiteral("The module could not start: %1").arg(startUpFailure()));
    throw Exception(QStringLiteral("The module is not loaded (LibExit was called)"));
}

int languageFrom(const QString& text)
{
    bool ok = false;
    const int language = text.trimmed().toInt(&ok);
    // " 2 " gives 2, while empty text or "x" gives language 1. The number itself is not checked
    // against the known languages.
    return ok ? language : 1;
}

// Start-up block at load; the module's application object goes at unload with whatever it still
// owns (non-modal screens the user left open).
struct ModuleLifetime
{
    ModuleLifetime()
    {
        // The web-service units register first, as unit initialisations run before the
        // library's own start-up.
        atBoundary("start-up", [this] {
            services::InitializeServiceUnits();
            StartUp();
        });
        // An exception leaving a static constructor would end the host process. The failure is
        // kept instead, in a text of its own, because the next entry point clears lastError;
        // requireLoaded reports it then.
        if (!lastError().isEmpty()) {
            startUpFailure() = QString::fromUtf8(lastError());
            std::fprintf(stderr, "situacao_pis_cofins: %s\n", lastError().constData());
        }
    }
    ~ModuleLifetime()
    {
        if (QCoreApplication::instance())
            application.reset();
        else
            (void)application.release(); // Qt is gone: nothing left to free safely
        services::FinalizeServiceUnits();
    }

    void StartUp()
    {
        // Forms are widgets, which need a QApplication; a plain QCoreApplication in the host is
        // refused as well.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw Exception(
                QStringLiteral("The module needs the host's QApplication before it is loaded"));
        TdxUnitsLoader::Initialize();
        application = std::make_unique<TApplication>();
        F_PesquisaGlobal = application->CreateForm<TF_PesquisaGlobal>();
        F_PesquisaGlobal2 = application->CreateForm<TF_PesquisaGlobal2>();
        F_PesquisaGlobal5 = application->CreateForm<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5Report = application->CreateForm<TF_PesquisaGlobal5Report>();
        F_Erro = application->CreateForm<TF_Erro>();
        DataModule_Library = new TDataModule_Library();
        // The application object takes over the data module, so it is released at unload even when
        // the host never calls LibExit.
        application->Adopt(DataModule_Library);
        datetime::SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    }

    std::unique_ptr<TApplication> application;
};

ModuleLifetime lifetime;

} // namespace

MODULE_EXPORT const char* ModuleLastError()
{
    // The pointer leads into the stored text and is valid only until the next entry point runs, so
    // the host has to copy what it wants to keep.
    return lastError().constData();
}

MODULE_EXPORT int DBSync(void*, void* databaseHandle, void*)
{
    return atBoundary("DBSync", [databaseHandle] {
        requireLoaded();
        TApplication& app = Application();
        app.CreateHandle();
        app.OnException = [](const std::exception& e) {
            // F_Erro is looked up at the time of the failure, not when the handler is set, since
            // LibExit sets it to null.
            if (!F_Erro) {
                Application().ShowException(e);
                return;
            }
            try {
                F_Erro->Translate(nullptr, e);
            } catch (const EAbort&) {
            } catch (...) {
                // The translator itself failed (the connection lost, say): show the raw message.
                Application().ShowException(e);
            }
        };
        TDatabase& db = *DataModule_Library->Database1;
        // DBSync may be called again with another handle: open datasets and the old connection are
        // closed before the new handle goes in.
        db.CloseDataSets();
        db.Close();
        db.SetHandle(databaseHandle);
        const QString parametros = CarregaParametrosSessao();
        // The handle is attached while the session's parameters are loaded, taken off while they
        // are stored, then attached again with the parameters in place.
        db.SetHandle(nullptr);
        db.SetParamsText(parametros);
        db.SetHandle(databaseHandle);
        // LANGUAGE comes from the parameters just stored, so this step has to follow
        // SetParamsText.
        DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
            languageFrom(db.Params().Values(QStringLiteral("LANGUAGE"))));
    });
}

MODULE_EXPORT int Ex_F_SituacaoTributariaPisCofins(void*, unsigned char modal)
{
    return atBoundary("Ex_F_SituacaoTributariaPisCofins", [modal] {
        requireLoaded();
        TApplication& app = Application();
        auto* screen = app.CreateForm<TF_SituacaoTributariaPisCofins>();
        F_SituacaoTributariaPisCofins = screen;
        // A modal screen, or one that never got shown, is freed on the way out.
        struct FreeUnlessKept
        {
            TForm* form;
            ~FreeUnlessKept()
            {
                if (form)
                    form->Free();
            }
        } owner{screen};
        // Reading the server's time can fail; the guard above then frees the screen, which was
        // never shown.
        const TDateTime server = DataHoraServidor();
        const TDateTime local = datetime::Now();
        if (!modal) {
            // A non-modal screen outlives this call, so the guard must let go of it. It belongs to
            // the application object from here on.
            owner.form = nullptr;
            app.Show(screen);
            return;
        }
        // TDateTime counts in days, so 0.125 is three hours. With the server at 12:00, a local
        // clock at 08:59 or 15:01 brings the warning instead of the screen, and the host still
        // gets 0.
        if (server - 0.125 > local || server + 0.125 < local)
            MessageDlg(
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                mtWarning, mbOK);
        else
            app.ShowModal(screen);
    });
}

MODULE_EXPORT int LibExit()
{
    return atBoundary("LibExit", [] {
        auto destroy = [](auto*& reference) {
            auto* object = reference;
            // The global is cleared before the delete, so code that runs during the destruction
            // finds null rather than a half-destroyed object.
            reference = nullptr;
            delete object;
        };
        destroy(F_PesquisaGlobal);
        destroy(F_PesquisaGlobal2);
        destroy(F_PesquisaGlobal5);
        destroy(F_PesquisaGlobal5Report);
        destroy(F_Erro);
        destroy(DataModule_Library);
        TdxUnitsLoader::Finalize();
        // From here on, failures go to standard error, never to a destroyed dialog.
        Application().OnException = nullptr;
        Application().SetShuttingDown(true);
    });
}
