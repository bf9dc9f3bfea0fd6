// Writes a test certificate authority and a server certificate signed by it,
// for servers that are separate programs (scripts):
//   lumora_test_ca_files <folder> <subjectAltName>...
// gives <folder>/ca.pem (for SSL_CERT_FILE), <folder>/server.pem and
// <folder>/server.key, e.g. for "DNS:download.example.org" "DNS:crash.example.org".

#include "TestCa.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <subjectAltName>...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> names(argv + 2, argv + argc);
    try {
        lumora::test::TestCa ca;
        ca.writeServerFiles(names, folder + "/server.pem", folder + "/server.key");
        // The authority's own file goes with its temporary folder: copied out.
        std::ifstream in(ca.certificateFile(), std::ios::binary);
        std::ofstream out(folder + "/ca.pem", std::ios::binary);
        out << in.rdbuf();
        out.close();
        if (!in || !out) {
            std::fprintf(stderr, "cannot write %s/ca.pem\n", folder.c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
