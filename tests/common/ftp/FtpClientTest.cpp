// The FTP client against a real pyftpdlib server (and microsocks) on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/ftp/FtpClient.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

using test::FtpTestServer;
using test::FtpTestServerOptions;
using test::SocksTestProxy;
using testing::TempFolder;

// Binary mode keeps line ends as they are. A missing file reads as an empty string, so a
// comparison with expected content fails instead of throwing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives a connection that works as it stands. Tests that need a failure change one field of the
// returned copy, such as the password or the port, so the cause of the failure is known.
FtpConnection connectionTo(const FtpTestServer& server) {
    FtpConnection c;
    c.host = "127.0.0.1";
    c.port = server.port();
    c.user = server.user();
    c.password = server.password();
    return c;
}

// Each kind of wait is limited to ten seconds, so a server that stops answering fails the test
// instead of hanging the run.
FtpTimeouts shortTimeouts() {
    FtpTimeouts t;
    t.connectSeconds = 10;
    t.responseSeconds = 10;
    t.stallSeconds = 10;
    return t;
}

// Every test gets its own server, client and local folder, so files left by one test cannot show
// up in the listing of another. A failed assertion in SetUp keeps the test body from running
// against a server that did not start.
class FtpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error();
        client.setTimeouts(shortTimeouts());
    }
    FtpTestServer server;
    FtpClient client;
    TempFolder local;
};

TEST_F(FtpClientTest, ListsDownloadsUploadsAndDeletesInPassiveAndActiveMode) {
    // One client goes through both modes, which also tests that it can connect again after
    // disconnect(). The uploaded file is deleted at the end of each pass; otherwise the second
    // listing would hold two names.
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        server.putFile("in/Export.S3C", "stock data");
        FtpConnection c = connectionTo(server);
        c.passive = passive;
        ASSERT_TRUE(client.connect(c)) << client.errorText();
        ASSERT_TRUE(client.changeDir("/in")) << client.errorText();
        std::vector<std::string> names;
        ASSERT_TRUE(client.listNames(names)) << client.errorText();
        EXPECT_EQ(names, std::vector<std::string>{"Export.S3C"});
        // "stock data" is 10 bytes long.
        EXPECT_EQ(client.size("Export.S3C"), 10);

        const auto target = local.path() / "got.S3C";
        ASSERT_TRUE(client.download("Export.S3C", target)) << client.errorText();
        EXPECT_EQ(readFile(target), "stock data");

        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before upload() opens it.
        std::ofstream(local.path() / "up.S3P", std::ios::binary) << "sales";
        ASSERT_TRUE(client.upload(local.path() / "up.S3P", "Sales.S3P")) << client.errorText();
        EXPECT_EQ(readFile(server.root() / "in" / "Sales.S3P"), "sales");

        ASSERT_TRUE(client.remove("Sales.S3P")) << client.errorText();
        EXPECT_FALSE(std::filesystem::exists(server.root() / "in" / "Sales.S3P"));
        client.disconnect();
        EXPECT_FALSE(client.connected());
    }
}

TEST_F(FtpClientTest, DirectoriesAreAbsoluteOrRelativeToTheLoginFolder) {
    server.putFile("a/b/one.txt", "1");
    server.putFile("top.txt", "t");
    ASSERT_TRUE(client.connect(connectionTo(server))) << client.errorText();
    std::vector<std::string> names;
    // A path without a leading slash starts at the login folder, and a trailing slash is accepted.
    ASSERT_TRUE(client.changeDir("a/b/"));
    ASSERT_TRUE(client.listNames(names));
    EXPECT_EQ(names, std::vector<std::string>{"one.txt"});
    // The slash leads back up from a/b to the login folder. Its listing holds directories as well
    // as files, so "a" stands beside "top.txt".
    ASSERT_TRUE(client.changeDir("/"));
    ASSERT_TRUE(client.listNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "top.txt"}));
    EXPECT_FALSE(client.changeDir("/missing"));
    // rawErrorText() begins with the server's reply code, while errorText() begins with the Czech
    // explanation. rfind with position 0 tests whether the text starts with the given words.
    EXPECT_EQ(client.rawErrorText().substr(0, 3), "550") << client.errorText();
    EXPECT_EQ(client.errorText().rfind("Soubor nebo adresář na serveru neexistuje", 0), 0u)
        << client.errorText();
}

TEST_F(FtpClientTest, FailuresCarryTheServersOrTheLibrarysText) {
    FtpConnection wrong = connectionTo(server);
    wrong.password = "wrong";
    EXPECT_FALSE(client.connect(wrong));
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.rawErrorText().substr(0, 3), "530") << client.errorText();
    // The message is the Czech sentence followed by the raw reply in brackets. It is compared
    // whole, so the raw text may not be changed on the way.
    EXPECT_EQ(client.errorText(),
              "Server odmítl přihlášení - zkontrolujte jméno uživatele a "
              "heslo. (" +
                  client.rawErrorText() + ")");
    // The password used here is the word "wrong", so this search shows that it does not appear in
    // the message.
    EXPECT_EQ(client.errorText().find("wrong"), std::string::npos);

    FtpConnection nowhere = connectionTo(server);
    // Nothing is expected to listen on port 1. The text then comes from the library and not from a
    // server, and the needle leaves out the first letter to match both "Connect" and "connect".
    nowhere.port = 1;
    EXPECT_FALSE(client.connect(nowhere));
    EXPECT_NE(client.errorText().find("onnect"), std::string::npos) << client.errorText();

    // With no connection both commands have to fail, and the failed download must not leave even
    // an empty file.
    EXPECT_FALSE(client.changeDir("/"));
    EXPECT_FALSE(client.download("x", local.path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(local.path() / "x"));
}

TEST_F(FtpClientTest, NamesThatWouldInjectCommandsAreRefused) {
    ASSERT_TRUE(client.connect(connectionTo(server)));
    server.putFile("keep.txt", "k");
    // CR LF ends an FTP command, so if the name were sent as it is, the server would read the rest
    // as a separate DELE. keep.txt shows whether that happened.
    EXPECT_FALSE(client.remove("x\r\nDELE keep.txt"));
    EXPECT_FALSE(client.changeDir("/\r\nDELE keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(server.root() / "keep.txt"));
}

TEST_F(FtpClientTest, AnEmptyDirectoryIsAnEmptyList) {
    ASSERT_TRUE(client.connect(connectionTo(server)));
    // The vector starts with an old entry to show that listNames() replaces the content and does
    // not append to it.
    std::vector<std::string> names{"stale"};
    ASSERT_TRUE(client.listNames(names)) << client.errorText();
    EXPECT_TRUE(names.empty());
    // A size that cannot be found is -1, which keeps it apart from an empty file with size 0.
    EXPECT_EQ(client.size("missing.S3C"), -1);
}

TEST(FtpClientNoFiles, A450NoFilesFoundReplyIsAnEmptyList) {
    // The option has to be given to the server's constructor. The fixture's server is built
    // without options, so this test makes its own server and client.
    FtpTestServerOptions options;
    options.noFiles450 = true;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    ASSERT_TRUE(client.connect(connectionTo(server)));
    std::vector<std::string> names{"stale"};
    EXPECT_TRUE(client.listNames(names)) << client.errorText();
    EXPECT_TRUE(names.empty());
}

TEST(FtpClientReplies, NoFilesFoundInAnyLetterCase) {
    // Letter case, a final full stop, a leading blank and the line end make no difference.
    for (const char* text : {"450 NO FILES FOUND", "450 No files found", "450 no files found.",
                             " 450 No Files Found\r\n"}) {
        EXPECT_TRUE(isNoFilesFoundReply(text)) << text;
    }
    // Both the code and the phrase are needed: "450 Busy" lacks the phrase and "NO FILES FOUND"
    // lacks the code.
    for (const char* text : {"450 Busy", "550 Permission denied", "NO FILES FOUND", ""}) {
        EXPECT_FALSE(isNoFilesFoundReply(text)) << text;
    }
}

TEST_F(FtpClientTest, AFailedDownloadKeepsTheOldFileAndLeavesNoPartialFile) {
    // The file has 8 MiB and the progress callback returns false from 1 MiB on, so the transfer
    // stops well before its end.
    server.putFile("big.bin", std::size_t{8} << 20);
    ASSERT_TRUE(client.connect(connectionTo(server)));
    const auto target = local.path() / "big.bin";
    std::ofstream(target, std::ios::binary) << "previous";

    std::int64_t seenTotal = 0;
    const bool ok = client.download("big.bin", target, [&](std::int64_t done, std::int64_t total) {
        seenTotal = total;
        return done < (1 << 20);
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(client.aborted());
    // The callback is told the full size of 8 MiB even though the transfer is cut short.
    EXPECT_EQ(seenTotal, std::int64_t{8} << 20);
    EXPECT_EQ(readFile(target), "previous");
    // One entry in the folder means that the old file is there alone, with no temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(local.path()),
                            std::filesystem::directory_iterator()),
              1);

    // The connection still serves after the abort.
    ASSERT_TRUE(client.download("big.bin", target)) << client.errorText();
    EXPECT_EQ(std::filesystem::file_size(target), std::uintmax_t{8} << 20);
}

TEST_F(FtpClientTest, AnAbortedUploadLeavesNoTruncatedFileOnTheServer) {
    const auto source = local.path() / "big.bin";
    {
        // The inner block closes the stream, so all 8 MiB are on disk before the upload starts.
        std::ofstream out(source, std::ios::binary);
        out << std::string(std::size_t{8} << 20, 'x');
    }
    ASSERT_TRUE(client.connect(connectionTo(server)));
    const bool ok = client.upload(source, "big.bin",
                                  [](std::int64_t done, std::int64_t) { return done < (1 << 20); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(client.aborted());
    // A stopped upload has to leave nothing under the requested name, while the server is still
    // there to be asked for the cleanup.
    EXPECT_FALSE(std::filesystem::exists(server.root() / "big.bin"));
}

TEST(FtpClientDroppedUpload, AnUploadCutByTheServerFailsAndIsRemoved) {
    FtpTestServerOptions options;
    // The server cuts the transfer after 256 KiB of the 4 MiB.
    options.dropUploadAfter = 256 * 1024;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    TempFolder local;
    const auto source = local.path() / "big.bin";
    std::ofstream(source, std::ios::binary) << std::string(std::size_t{4} << 20, 'x');
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    ASSERT_TRUE(client.connect(connectionTo(server)));
    EXPECT_FALSE(client.upload(source, "big.bin"));
    // aborted() stands for a stop asked for by the callback. A transfer broken by the server is an
    // ordinary failure and has to come with an error text.
    EXPECT_FALSE(client.aborted());
    EXPECT_FALSE(client.errorText().empty());
    EXPECT_FALSE(std::filesystem::exists(server.root() / "big.bin"));
}

TEST_F(FtpClientTest, AnUploadAppearsUnderItsNameOnlyWhenComplete) {
    const auto source = local.path() / "PRENOSP1.S3C";
    std::ofstream(source, std::ios::binary) << std::string(std::size_t{4} << 20, 'n');
    // An older file already has the name, so the test can tell whether the upload writes into it
    // or replaces it at the end.
    std::ofstream(server.root() / "PRENOSP1.S3C", std::ios::binary) << "older file";
    ASSERT_TRUE(client.connect(connectionTo(server)));
    bool partialSeen = false;
    bool finalChanged = false;
    ASSERT_TRUE(client.upload(source, "PRENOSP1.S3C", [&](std::int64_t done, std::int64_t) {
        // The callback looks into the server's folder while the transfer runs. Calls with nothing
        // sent yet are skipped, as the .part file need not exist by then. The flags are joined
        // with ||, so one sighting in any call is enough.
        if (done > 0) {
            partialSeen =
                partialSeen || std::filesystem::exists(server.root() / "PRENOSP1.S3C.part");
            finalChanged = finalChanged || readFile(server.root() / "PRENOSP1.S3C") != "older file";
        }
        return true;
    })) << client.errorText();
    EXPECT_TRUE(partialSeen);
    EXPECT_FALSE(finalChanged);
    // At the end the name holds the new 4 MiB and the .part file is gone, as it is after a rename.
    EXPECT_EQ(std::filesystem::file_size(server.root() / "PRENOSP1.S3C"), std::uintmax_t{4} << 20);
    EXPECT_FALSE(std::filesystem::exists(server.root() / "PRENOSP1.S3C.part"));
}

TEST(FtpClientDyingServer, AServerThatDiesMidUploadLeavesNoTruncatedFileUnderTheName) {
    FtpTestServerOptions options;
    // The server dies after 1 MiB of 8 MiB. Unlike the dropped upload above, no server is left to
    // take a delete command, so the .part file stays behind.
    options.dieDuringUploadAfter = 1 << 20;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    TempFolder local;
    const auto source = local.path() / "PRENOSP1.S3C";
    std::ofstream(source, std::ios::binary) << std::string(std::size_t{8} << 20, 'x');
    FtpClient client;
    client.setTimeouts(shortTimeouts());
    ASSERT_TRUE(client.connect(connectionTo(server)));
    EXPECT_FALSE(client.upload(source, "PRENOSP1.S3C"));
    EXPECT_FALSE(client.errorText().empty());
    // Nobody could clean up after the server: only the temporary name holds data.
    EXPECT_FALSE(std::filesystem::exists(server.root() / "PRENOSP1.S3C"));
    EXPECT_TRUE(std::filesystem::exists(server.root() / "PRENOSP1.S3C.part"));
}

TEST_F(FtpClientTest, WorksThroughSocks5WithAndWithoutAuthentication) {
    server.putFile("Export.S3C", "via proxy");
    struct Case {
        const char* user;
        const char* password;
        bool authentication;
        const char* clientPassword;
        bool works;
    };
    // The first row is a proxy without a login and the second a matching one. In the third the
    // password differs. In the last the proxy requires a login but the client has authentication
    // switched off, so it must fail although userId is filled in.
    const Case cases[] = {
        {"", "", false, "", true},
        {"proxyuser", "proxypass", true, "proxypass", true},
        {"proxyuser", "proxypass", true, "wrong", false},
        {"proxyuser", "proxypass", false, "", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.user) + "/" + k.clientPassword);
        SocksTestProxy proxy(k.user, k.password);
        ASSERT_TRUE(proxy.running()) << proxy.error();
        FtpConnection c = connectionTo(server);
        c.proxy.version = SocksVersion::Socks5;
        c.proxy.host = "127.0.0.1";
        c.proxy.port = proxy.port();
        c.proxy.authentication = k.authentication;
        c.proxy.userId = k.user;
        c.proxy.password = k.clientPassword;
        const bool connected = client.connect(c);
        // The result is checked for both outcomes first. A working proxy then has to carry a
        // listing and a download, which use data connections of their own, and a refused one has
        // to leave an error text.
        EXPECT_EQ(connected, k.works) << client.errorText();
        if (connected) {
            std::vector<std::string> names;
            ASSERT_TRUE(client.listNames(names)) << client.errorText();
            EXPECT_EQ(names, std::vector<std::string>{"Export.S3C"});
            ASSERT_TRUE(client.download("Export.S3C", local.path() / "e")) << client.errorText();
            EXPECT_EQ(readFile(local.path() / "e"), "via proxy");
        } else {
            EXPECT_FALSE(client.errorText().empty());
        }
        // The client disconnects while the proxy of this round still runs, and the next round
        // starts without a connection.
        client.disconnect();
    }
}

// microsocks speaks SOCKS5 only; SOCKS 4 and 4A are passed to libcurl in the
// same way and cannot be exercised against a real proxy here.

}  // namespace
}  // namespace velorin
