#pragma once

#include "platform/db/TDatabase.h"
#include "platform/ui/grid/GridLocalizer.h"
#include "platform/ui/grid/GridStyles.h"

#include <QObject>
#include <memory>

class TLangDispatcher;

// What the whole module shares about its database session and user interface: the connection
// "Data_Base", the actions run on every connection the module opens itself, the language
// dispatcher of the translated screens, the grid texts' translation and the grid styles.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    TLangDispatcher* siLangDispatcher_Main = nullptr;
    std::unique_ptr<TDatabase> Database1;
    TcxLocalizer cxLocalizer;
    TcxStyleRepository Main_StyleRepository;

    // Makes `codigoEmpresa` the current company of the database session.
    void SetEmpresa(double codigoEmpresa);

    // The parameter list the module connects with when it opens the connection itself.
    static QStringList ConfiguredParams();
    // The grid texts' translation file beside the host's executable.
    static QString GridTranslationFile();

private:
    void DataModuleCreate();
    void Database1AfterConnect(TDatabase& sender);
    void createStyles();
};

extern TDataModule_Library* DataModule_Library;
