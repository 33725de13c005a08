// Runs the installed program itself: exit status and what goes to each standard stream.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Process {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Standard error goes to a file so that neither pipe can fill while the other is read.
Process RunBinary(const std::vector<std::string>& args) {
    Process p;
    int out_pipe[2];
    if (pipe(out_pipe) != 0) return p;
    char err_name[] = "/tmp/quarven-calc-err-XXXXXX";
    const int err_fd = mkstemp(err_name);
    if (err_fd < 0) return p;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        close(out_pipe[0]);
        std::vector<char*> argv;
        std::string program = QUARVEN_CALC_BINARY;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    p.out = Drain(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lseek(err_fd, 0, SEEK_SET);
    p.err = Drain(err_fd);
    unlink(err_name);
    return p;
}

TEST(CalcBinary, RefusedInputExitsTwoWithNothingOnStandardOutput) {
    const Process p = RunBinary({"coax", "--a", "10"});
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(
        p.err,
        "quarven-calc: refused: --a (Dimension A) = 10 is outside the limits 0.100 to 6.566 mm; "
        "the limits of Dimension A follow Dimension B = 6.903 mm\n");
}

TEST(CalcBinary, RefusedZoInJsonModePrintsNoJson) {
    const Process p = RunBinary({"microstrip", "--zo", "500", "--json"});
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_NE(
        p.err.find("--zo (Zo of the line) = 500 is outside the limits 7.674 to 151.9 \xCE\xA9"),
        std::string::npos)
        << p.err;
}

TEST(CalcBinary, CalculationGoesToStandardOutputAndNotesToStandardError) {
    const Process p = RunBinary({"coax", "--b", "200"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out.rfind("Coaxial line\n\nPermittivity Er 1.000\n", 0), 0u) << p.out;
    EXPECT_NE(p.out.find("\nTest Frequency  940.9 MHz\n"), std::string::npos) << p.out;
    EXPECT_EQ(p.err.rfind("quarven-calc: note: Test Frequency 1000 MHz lowered to 940.887 MHz", 0),
              0u)
        << p.err;
}

TEST(CalcBinary, BadUsageExitsOne) {
    const Process p = RunBinary({"coax", "--bogus"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "quarven-calc: unknown option --bogus\nTry 'quarven-calc --help'.\n");
}

}  // namespace
