#pragma once

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The built game, run as a child process: on a script (`sniper-range script FILE --data-dir DIR`) or with any
// arguments.
class GameProcess {
public:
    using Json = nlohmann::json;

    static const char* binary() { return SR_GAME_BINARY; }
    static bool available() { return binary()[0] != '\0' && std::filesystem::exists(binary()); }

    // Writes the script beside the output files and starts the game on it.
    GameProcess(const std::filesystem::path& workDir, const std::filesystem::path& dataDir, const Json& script,
                const std::string& label)
        : GameProcess(workDir, {"script", scriptFile(workDir, script, label).string(), "--data-dir", dataDir.string()},
                      label) {}

    // Starts `program` (the game unless given) with these arguments; its output goes beside the work folder.
    GameProcess(const std::filesystem::path& workDir, std::vector<std::string> arguments, const std::string& label,
                const std::string& program = binary())
        : out_(workDir / (label + ".out")), err_(workDir / (label + ".err")) {
        std::vector<std::string> args{program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        started_ = std::chrono::steady_clock::now();
    }
    ~GameProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    GameProcess(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void kill() { signal(SIGKILL); }
    void signal(int sig) {
        if (pid_ > 0 && !status_) ::kill(pid_, sig);
    }
    // Waits for the end; the exit code, or -signal when it was killed.
    int wait() {
        if (status_) return *status_;
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
        elapsed_ = std::chrono::steady_clock::now() - started_;
        return *status_;
    }
    // The game has ended, without waiting for it (wait() then gives its status at once).
    bool ended() {
        if (status_) return true;
        int st = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &st, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
        elapsed_ = std::chrono::steady_clock::now() - started_;
        return true;
    }
    double seconds() const { return elapsed_.count(); }

    // Waits until the process handles `sig` itself (its handler is installed); false when it ended or `seconds`
    // passed first.
    bool waitUntilCatching(int sig, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigCgt:") && (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1u)
                    return true;
            if (ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The JSON lines the run printed.
    std::vector<Json> lines() const {
        std::vector<Json> out;
        std::ifstream in(out_);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(Json::parse(line, nullptr, false));
        return out;
    }
    std::string errors() const { return readAll(err_); }
    // Standard output byte for byte.
    std::string output() const { return readAll(out_); }
    // The probe line printed by step `step`, or null.
    Json probeAt(int step) const {
        for (auto& l : lines())
            if (l.is_object() && l.contains("step") && l["step"] == step) return l;
        return Json();
    }

private:
    static std::filesystem::path scriptFile(const std::filesystem::path& workDir, const Json& script,
                                            const std::string& label) {
        const std::filesystem::path file = workDir / (label + ".json");
        std::ofstream(file) << script.dump(1);
        return file;
    }
    static std::string readAll(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::duration<double> elapsed_{0};
};
