// Start-up of the register through the host against a bare Qt program, as whole processes.
// A: erp-host loads the module, hands it its connection, opens the list screen modally, paints it
// and saves the picture. B: bare_register opens the same file, reads the register's rows with the
// same joins through QSqlQueryModel, paints them in a QTableView of the register's size and saves
// the picture. Both on the offscreen platform, on one embedded database made by a first host run.
// Each pair runs A and B one after the other, the one that goes first alternating; the ratio is
// taken per pair. Wall time is measured around each process, CPU time (user + system) and peak
// memory are the kernel's accounting of the finished process.
// Usage: startup_bench [pairs] [warm-up pairs]     (defaults 9 and 2)
#include "BenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

Run run(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = bench::wallMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = bench::wallMs() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    return bench::statsOf(std::move(values)).median;
}

void printRatio(const char* what, const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    std::printf("%-5s A %7.1f ms  B %7.1f ms  A/B min %.2f median %.2f max %.2f\n", what, median(a),
                median(b), *std::min_element(ratios.begin(), ratios.end()), median(ratios),
                *std::max_element(ratios.begin(), ratios.end()));
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = std::max(5, argc > 1 ? std::atoi(argv[1]) : 9);
    const int warmUps = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const std::string build = directoryOf(directoryOf(argv[0]));
    char folder[] = "/tmp/startup-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string database = std::string(folder) + "/erp.db";
    const std::vector<std::string> host = {build + "/host/erp-host", "--database", database,
                                           "--screenshot", std::string(folder) + "/a.png"};
    const std::vector<std::string> bare = {build + "/bench/bare_register", database,
                                           std::string(folder) + "/b.png"};
    run(host); // creates and seeds the database

    std::vector<double> wallA, wallB, cpuA, cpuB;
    std::vector<double> peakA, peakB;
    for (int i = 0; i < warmUps + pairs; ++i) {
        Run a, b;
        if (i % 2 == 0) {
            a = run(host);
            b = run(bare);
        } else {
            b = run(bare);
            a = run(host);
        }
        if (i < warmUps)
            continue;
        wallA.push_back(a.wallMs);
        wallB.push_back(b.wallMs);
        cpuA.push_back(a.cpuMs);
        cpuB.push_back(b.cpuMs);
        peakA.push_back(static_cast<double>(a.peakKb));
        peakB.push_back(static_cast<double>(b.peakKb));
    }
    std::printf("%d pairs after %d warm-up pairs; A: erp-host --screenshot, B: bare_register\n",
                pairs, warmUps);
    printRatio("wall", wallA, wallB);
    printRatio("cpu", cpuA, cpuB);
    std::printf("peak memory  A %.1f MiB  B %.1f MiB\n", median(peakA) / 1024,
                median(peakB) / 1024);
    std::filesystem::remove_all(folder);
    return 0;
}
