#include "screen/casttoken.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the screen cast's token is kept, and that forgetting it leaves no file behind.
class TestCastToken : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home;

    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The home and the working folder are the test's own, so a token in the wrong place
    // shows in neither the user's files nor the expected one.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        QVERIFY(QDir::setCurrent(home.path()));
    }

    void init()
    {
        QDir folder(home.path());
        for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QVERIFY(QDir(folder.filePath(entry)).removeRecursively());
    }

    void keptInTheStateFolder_data()
    {
        QTest::addColumn<QString>("stateHome");
        QTest::addColumn<QString>("kept");

        const QString fallback = QStringLiteral(".local/state/pigmora/screencast-token");
        QTest::newRow("unset") << QString() << fallback;
        QTest::newRow("absolute") << home.filePath(QStringLiteral("state")) << "state/pigmora/screencast-token";
        // The XDG rule: a relative path is invalid and ignored.
        QTest::newRow("relative, ignored") << QStringLiteral("state") << fallback;
    }

    // Stored where the state folder says, read back from there, and gone once forgotten.
    void keptInTheStateFolder()
    {
        QFETCH(QString, stateHome);
        QFETCH(QString, kept);
        if (stateHome.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome));
        const QString path = home.filePath(kept);

        storeCastToken(QStringLiteral("token-7"));
        QCOMPARE(contentOf(path), QByteArray("token-7"));
        QCOMPARE(loadCastToken(), QStringLiteral("token-7"));

        storeCastToken({});
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        QCOMPARE(loadCastToken(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCastToken)
#include "tst_casttoken.moc"
