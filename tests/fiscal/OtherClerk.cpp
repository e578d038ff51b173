// Another clerk's session in a process of its own: opens the database (a file, or a server's
// postgresql:// URI with the password from libpq) as the module does (the dataset layer with the
// Oracle profile), runs each Oracle statement given, commits, prints "done" and ends. A failure
// is printed on standard error with exit code 1.
//
//     fiscal_other_clerk DATABASE.db|URI "UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ..."
//     ...
#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    try {
        TDatabase database(QStringLiteral("Data_Base"));
        database.SetParams(
            {QStringLiteral("SERVER NAME=") + args[1], QStringLiteral("USER NAME=DEMO")});
        database.Open();
        database.StartTransaction();
        for (int i = 2; i < args.size(); ++i) {
            TQuery query;
            query.DatabaseName = QStringLiteral("Data_Base");
            query.SQL().Add(args[i]);
            query.ExecSQL();
        }
        database.Commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "other clerk: %s\n", e.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
