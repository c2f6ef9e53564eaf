#pragma once

#include <QProcess>

#include <optional>

// A program run to its end, as the clipboard tests run the keeper and the readers.
struct Finished
{
    int status = -1;
    QByteArray output;
    QByteArray error;
};

// Runs a program with `input` on its standard input; nothing when it did not start or did
// not end on its own within ten seconds.
inline std::optional<Finished> run(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Finished{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Runs `program` with `argument` at the head of a `| cat` pipeline that takes both its
// outputs and its descriptor 3, as `3>&1` hands one on: the pipeline ends only once nothing
// the program left running holds the pipe.
inline std::optional<Finished> runIntoPipe(const QString &program, const QString &argument,
                                           const QProcessEnvironment &environment)
{
    return run(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" 2>&1 3>&1 | cat"), program, argument}, {},
               environment);
}
