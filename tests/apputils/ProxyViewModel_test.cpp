// The proxy view model: readings of the record, the form, the signals and the
// application-wide proxy.
#include "apputils/ProxyViewModel.h"
#include "apputils/SetupProxyViewModel.h"
#include "gui/ComboBoxItemData.h"
#include "gui/ListModelWithIndex.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaEnum>
#include <QMetaObject>
#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using AppUtils::Qml::ProxyViewModel;
using AppUtils::Qml::SetupProxyViewModel;
using lumora::http::ProxyType;
using Record = ProxyViewModel::Record;

namespace {

// The order gives the positions in the form's type list: HTTPS 0, SOCKS4 1, SOCKS5 2. Tests that
// compare a list index rely on it. AutoDetect is left out, and tests that need it pass a list of
// their own.
const std::vector<ProxyViewModel::ProxyType> kAllTypes{
    ProxyViewModel::HTTPS, ProxyViewModel::SOCKS4, ProxyViewModel::SOCKS5};

// Every signal of a view model and its form, in the order of emission.
class SignalRecorder {
public:
    // Recording starts here, so whatever a test does to the model beforehand leaves no names. The
    // form's type list is not connected, which is why a changed selection does not appear in the
    // recorded sequences.
    explicit SignalRecorder(ProxyViewModel& model)
    {
        add(&model, &ProxyViewModel::proxyDefinedChanged, "proxyDefinedChanged");
        add(&model, &ProxyViewModel::proxyEnabledChanged, "proxyEnabledChanged");
        add(&model, &ProxyViewModel::proxyChanged, "proxyChanged");
        SetupProxyViewModel* form = model.setupProxyViewModel();
        add(form, &SetupProxyViewModel::hostChanged, "hostChanged");
        add(form, &SetupProxyViewModel::portChanged, "portChanged");
        add(form, &SetupProxyViewModel::loginChanged, "loginChanged");
        add(form, &SetupProxyViewModel::passwordChanged, "passwordChanged");
    }
    // The lambdas hold this object's address, and the connections have no receiver that would end
    // them. The model is declared first in each test and outlives the recorder, so a signal after
    // this point would otherwise write into a destroyed vector.
    ~SignalRecorder()
    {
        for (const auto& connection : connections_)
            QObject::disconnect(connection);
    }
    // A copy would hold the same connections, but their lambdas would still write into the
    // original, and destroying the copy would cut the original off.
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    // Hands over the names and leaves the list empty, so each call covers only the signals since
    // the previous one.
    std::vector<std::string> take() { return std::exchange(names_, {}); }

private:
    template <class Object, class Signal>
    void add(Object* object, Signal signal, const char* name)
    {
        // A connection to a plain functor runs directly inside the emission, so the vector has the
        // exact order of the signals without an event loop.
        connections_.push_back(QObject::connect(object, signal, [this, name] { names_.emplace_back(name); }));
    }

    std::vector<QMetaObject::Connection> connections_;
    std::vector<std::string> names_;
};

// Builds a record without credentials and switched on unless told otherwise. Tests that need a
// switched-off record have to pass every argument, including the flag.
Record record(ProxyType type, std::string address, std::string port, std::string user = {},
    std::string password = {}, bool enabled = true)
{
    Record result;
    result.type = type;
    result.address = std::move(address);
    result.port = std::move(port);
    result.user = std::move(user);
    result.password = std::move(password);
    result.enabled = enabled;
    return result;
}

using Names = std::vector<std::string>;

} // namespace

TEST(ProxyViewModel, StartsWithTheDefaultRecordSwitchedOffAndAnEmptyForm)
{
    ProxyViewModel model(kAllTypes);
    const Record settings = model.proxySettings();
    EXPECT_EQ(settings.type, ProxyType::HTTPS);
    EXPECT_EQ(settings.address, "");
    // The stored port is the word "https", not a number. The reading port() gives an empty text
    // for it, as the check further down shows, so record and reading differ on purpose.
    EXPECT_EQ(settings.port, "https");
    EXPECT_FALSE(settings.enabled);
    EXPECT_FALSE(model.enabled());
    EXPECT_FALSE(model.proxyDefined());
    EXPECT_EQ(model.proxyType(), ProxyViewModel::HTTPS);
    EXPECT_EQ(model.port(), "");

    const SetupProxyViewModel* form = model.setupProxyViewModel();
    EXPECT_EQ(form->proxyTypeList()->index(), 0);
    EXPECT_TRUE(form->host().isEmpty());
    EXPECT_TRUE(form->port().isEmpty());
    EXPECT_TRUE(form->login().isEmpty());
    EXPECT_TRUE(form->password().isEmpty());
}

TEST(SetupProxyViewModel, TypeListHasOneEntryPerOfferedTypeInOrder)
{
    // The order differs from the enum's values to keep position and value apart: SOCKS5 stands at
    // index 0 but carries the value 2.
    SetupProxyViewModel form({ProxyViewModel::SOCKS5, ProxyViewModel::AutoDetect, ProxyViewModel::HTTPS,
        ProxyViewModel::SOCKS4});
    const QVariantList entries = form.proxyTypeList()->variantList();
    ASSERT_EQ(entries.size(), 4);
    // Each pair is the label and the enum value. AutoDetect has an empty label and the value -1,
    // which is a real entry here and not the -1 that index() gives for no selection.
    const std::vector<std::pair<QString, int>> expected{{"socks5", 2}, {"", -1}, {"https", 0}, {"socks4", 1}};
    for (int i = 0; i < entries.size(); ++i) {
        const auto item = entries[i].value<Gui::ComboBoxItemData>();
        EXPECT_EQ(item.label, expected[i].first) << i;
        EXPECT_EQ(item.value.toInt(), expected[i].second) << i;
        EXPECT_TRUE(item.description.isEmpty());
        EXPECT_FALSE(item.isBlocked);
    }
    EXPECT_EQ(form.proxyTypeList()->index(), 0);
}

TEST(SetupProxyViewModel, FieldsSignalOnlyWhenTheirTextChanges)
{
    SetupProxyViewModel form(kAllTypes);
    int changes = 0;
    // The four signals share one counter. Each field is set twice to the same text and may add
    // one, which gives the 4 below; emptying the host then makes 5.
    for (auto signal : {&SetupProxyViewModel::hostChanged, &SetupProxyViewModel::portChanged,
             &SetupProxyViewModel::loginChanged, &SetupProxyViewModel::passwordChanged})
        QObject::connect(&form, signal, &form, [&changes] { ++changes; });

    form.setHost("proxy.local");
    form.setHost("proxy.local");
    form.setPort("not a port"); // the form keeps any text
    form.setPort("not a port");
    form.setLogin("user");
    form.setLogin("user");
    form.setPassword("pw");
    form.setPassword("pw");
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(form.port(), "not a port");
    form.setHost("");
    EXPECT_EQ(changes, 5);
}

TEST(ProxyViewModel, PortReadsOnlyPlainDecimalNumbersUpTo65535)
{
    // Pairs of stored text and expected reading. 65535 is the last number accepted; 65536 and the
    // twenty-digit number read as empty and are neither clamped nor wrapped. Signs, surrounding
    // blanks and trailing letters are refused as a whole, so "80 " does not become 80.
    const std::vector<std::pair<std::string, QString>> table{
        {"8080", "8080"}, {"65535", "65535"}, {"1", "1"}, {"65536", ""}, {"https", ""}, {"80a", ""}, {"", ""},
        {"-1", ""}, {"+80", ""}, {" 80", ""}, {"80 ", ""}, {"99999999999999999999", ""}};
    for (const auto& [text, reading] : table) {
        ProxyViewModel model(kAllTypes);
        model.setProxySettings(record(ProxyType::HTTPS, "proxy.local", text));
        EXPECT_EQ(model.port(), reading) << text;
        // The address is set and there are no credentials, so the port alone decides here whether
        // the proxy counts as defined.
        EXPECT_EQ(model.proxyDefined(), !reading.isEmpty()) << text;
        // The form is filled from the reading, not from the stored text: a record with the port
        // "https" shows an empty port field.
        EXPECT_EQ(model.setupProxyViewModel()->port(), reading) << text;
    }
}

TEST(ProxyViewModel, ProxyDefinedNeedsAddressPortAndLoginWithPassword)
{
    struct Row {
        std::string address, port, user, password;
        bool defined;
    };
    // Login and password must both be present or both be empty; either one alone makes the
    // configuration incomplete. In the last row the port text is not empty but has no numeric
    // reading, which counts as a missing port.
    const std::vector<Row> table{
        {"proxy.local", "3128", "", "", true},
        {"proxy.local", "3128", "user", "pw", true},
        {"proxy.local", "3128", "user", "", false},
        {"proxy.local", "3128", "", "pw", false},
        {"", "3128", "", "", false},
        {"proxy.local", "https", "", "", false},
    };
    for (const Row& row : table) {
        ProxyViewModel model(kAllTypes);
        model.setProxySettings(record(ProxyType::SOCKS5, row.address, row.port, row.user, row.password));
        EXPECT_EQ(model.proxyDefined(), row.defined) << row.address << ":" << row.port << " " << row.user;
    }
}

TEST(ProxyViewModel, SetupSwitchesACompleteConfigurationOnAndAnIncompleteOneOff)
{
    ProxyViewModel model(kAllTypes);
    SetupProxyViewModel* form = model.setupProxyViewModel();
    form->setHost("proxy.local");
    form->setPort("3128");
    // A login without its password is what makes this form incomplete; host and port would do on
    // their own.
    form->setLogin("user");
    model.setup();
    EXPECT_FALSE(model.proxyDefined());
    EXPECT_FALSE(model.enabled());
    // setup() also writes the flag into the record. It is off here because the form is incomplete,
    // not only because enabled() reads false.
    EXPECT_FALSE(model.proxySettings().enabled);

    form->setPassword("pw");
    // Nothing calls setEnabled: completing the form and running setup() again is enough to switch
    // the proxy on.
    model.setup();
    EXPECT_TRUE(model.proxyDefined());
    EXPECT_TRUE(model.enabled());
    EXPECT_EQ(model.host(), "proxy.local");
    EXPECT_EQ(model.login(), "user");
    EXPECT_EQ(model.password(), "pw");
}

TEST(ProxyViewModel, AnotherRecordSignalsTheConfigurationThenTheChangedFormFields)
{
    ProxyViewModel model(kAllTypes);
    SignalRecorder recorder(model);
    model.setProxySettings(record(ProxyType::SOCKS5, "proxy.local", "1080"));
    // The three configuration signals come before those of the form. Login and password are empty
    // in both the old and the new record, so their fields stay silent.
    EXPECT_EQ(recorder.take(),
        (Names{"proxyChanged", "proxyEnabledChanged", "proxyDefinedChanged", "hostChanged", "portChanged"}));
    EXPECT_EQ(model.setupProxyViewModel()->proxyTypeList()->index(), 2);

    model.setProxySettings(record(ProxyType::SOCKS5, "proxy.local", "1080", "user", "pw"));
    // Host and port are the same as before and their fields are quiet. The enabled and defined
    // signals still fire although both readings were true already: a different record announces
    // all three regardless of the values.
    EXPECT_EQ(recorder.take(), (Names{"proxyChanged", "proxyEnabledChanged", "proxyDefinedChanged",
                                   "loginChanged", "passwordChanged"}));
}

TEST(ProxyViewModel, AnEqualRecordChangesNothingWhateverItsFlag)
{
    ProxyViewModel model(kAllTypes);
    model.setProxySettings(record(ProxyType::HTTPS, "proxy.local", "3128", "", "", true));
    SignalRecorder recorder(model);
    // Only the flag differs from the record in force. The comparison leaves the flag out, so the
    // whole call is dropped and the stored flag stays true. To change just the flag, use
    // setEnabled() or setup().
    model.setProxySettings(record(ProxyType::HTTPS, "proxy.local", "3128", "", "", false));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(model.proxySettings().enabled);
}

TEST(ProxyViewModel, SetupWithTheFormAsInForceOnlyMendsTheFlag)
{
    ProxyViewModel model(kAllTypes);
    // Complete but switched off, a state setup() does not produce itself. The same call also fills
    // the form, so the form equals the record when setup() runs below.
    model.setProxySettings(record(ProxyType::HTTPS, "proxy.local", "3128", "", "", false));
    ASSERT_TRUE(model.proxyDefined());
    ASSERT_FALSE(model.enabled());
    SignalRecorder recorder(model);
    model.setup();
    // When only the flag changes, proxyEnabledChanged comes first and proxyChanged second, the
    // reverse of the order for a new record, and proxyDefinedChanged is absent.
    EXPECT_EQ(recorder.take(), (Names{"proxyEnabledChanged", "proxyChanged"}));
    EXPECT_TRUE(model.enabled());

    model.setup(); // flag and completeness agree now
    EXPECT_TRUE(recorder.take().empty());
}

TEST(ProxyViewModel, ResetProxyValuesOnTheDefaultRecordEmitsNothing)
{
    ProxyViewModel model(kAllTypes);
    SignalRecorder recorder(model);
    // The record already equals the default, so the reset changes nothing and the flag keeps its
    // initial false. After a real configuration the flag ends up true, as the next test shows.
    model.resetProxyValues();
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(model.proxySettings().enabled);
}

TEST(ProxyViewModel, ResetProxyValuesClearsAConfigurationAndTheForm)
{
    ProxyViewModel model(kAllTypes);
    model.setProxySettings(record(ProxyType::SOCKS4, "proxy.local", "1080", "user", "pw"));
    SignalRecorder recorder(model);
    model.resetProxyValues();
    // All four form fields held text, so each one signals its clearing after the three
    // configuration signals.
    EXPECT_EQ(recorder.take(), (Names{"proxyChanged", "proxyEnabledChanged", "proxyDefinedChanged", "hostChanged",
                                   "portChanged", "loginChanged", "passwordChanged"}));
    EXPECT_FALSE(model.enabled());
    EXPECT_FALSE(model.proxyDefined());
    // The stored flag is on after this reset while enabled() reads false, because without an
    // address and a port number the proxy is not defined. Read enabled(), not the flag, to learn
    // whether a proxy is in use.
    EXPECT_TRUE(model.proxySettings().enabled);
    EXPECT_EQ(model.proxySettings().port, "https");
    EXPECT_EQ(model.setupProxyViewModel()->proxyTypeList()->index(), 0);
    EXPECT_TRUE(model.setupProxyViewModel()->host().isEmpty());
}

TEST(ProxyViewModel, EnablingWithoutAddressSignalsEveryTime)
{
    ProxyViewModel model(kAllTypes);
    SignalRecorder recorder(model);
    model.setEnabled(true);
    // The first write set the stored flag, but enabled() still reads false for lack of an address.
    // The same write is therefore not treated as a repetition and sends its two signals again.
    model.setEnabled(true);
    EXPECT_EQ(recorder.take(),
        (Names{"proxyEnabledChanged", "proxyChanged", "proxyEnabledChanged", "proxyChanged"}));
    EXPECT_FALSE(model.enabled());
    EXPECT_TRUE(model.proxySettings().enabled);
}

TEST(ProxyViewModel, WritingTheSameEnabledValueIsQuiet)
{
    ProxyViewModel model(kAllTypes);
    // With a complete record enabled() agrees with the flag, so repeated writes can be recognised:
    // of the three writes below only the change from false to true signals.
    model.setProxySettings(record(ProxyType::HTTPS, "proxy.local", "3128", "", "", false));
    SignalRecorder recorder(model);
    model.setEnabled(false);
    EXPECT_TRUE(recorder.take().empty());
    model.setEnabled(true);
    model.setEnabled(true);
    EXPECT_EQ(recorder.take(), (Names{"proxyEnabledChanged", "proxyChanged"}));
    EXPECT_TRUE(model.enabled());
}

TEST(ProxyViewModel, TypeNotOfferedLeavesTheListWithoutSelection)
{
    ProxyViewModel model({ProxyViewModel::HTTPS, ProxyViewModel::SOCKS5});
    model.setProxySettings(record(ProxyType::SOCKS4, "proxy.local", "1080"));
    EXPECT_EQ(model.proxyType(), ProxyViewModel::SOCKS4);
    // The list cannot show a type it does not offer and drops its selection, but the record keeps
    // SOCKS4. The missing selection must not be read as a changed type.
    EXPECT_EQ(model.setupProxyViewModel()->proxyTypeList()->index(), -1);
    model.setProxySettings(record(ProxyType::SOCKS5, "proxy.local", "1080"));
    // Position 1 in this two-entry list, although the enum value of SOCKS5 is 2: the index is
    // found by searching the offered types and is not the value itself.
    EXPECT_EQ(model.setupProxyViewModel()->proxyTypeList()->index(), 1);
}

TEST(ProxyViewModel, RecordTypeOutsideTheTransportsReadsAsAutoDetect)
{
    ProxyViewModel model({ProxyViewModel::HTTPS, ProxyViewModel::AutoDetect});
    // The value 7 matches none of the three transports. It reads as AutoDetect, which this model
    // offers at position 1, so the list can select it.
    model.setProxySettings(record(static_cast<ProxyType>(7), "proxy.local", "1080"));
    EXPECT_EQ(model.proxyType(), ProxyViewModel::AutoDetect);
    EXPECT_EQ(model.setupProxyViewModel()->proxyTypeList()->index(), 1);
}

TEST(ProxyViewModel, SetupTakesTheSelectedTypeOrHttpsWithoutOne)
{
    struct Row {
        int index;
        ProxyType expected;
    };
    // Offered: AutoDetect, SOCKS4, SOCKS5, HTTPS.
    const std::vector<Row> table{
        {0, ProxyType::HTTPS}, {1, ProxyType::SOCKS4}, {2, ProxyType::SOCKS5}, {3, ProxyType::HTTPS},
        {-1, ProxyType::HTTPS}};
    for (const Row& row : table) {
        ProxyViewModel model(
            {ProxyViewModel::AutoDetect, ProxyViewModel::SOCKS4, ProxyViewModel::SOCKS5, ProxyViewModel::HTTPS});
        // Starting from SOCKS5 makes the HTTPS results meaningful, since they cannot be a leftover
        // of the old record. For row 2, where the type stays the same, the new address below
        // proves that setup() stored the form.
        model.setProxySettings(record(ProxyType::SOCKS5, "old.local", "1"));
        SetupProxyViewModel* form = model.setupProxyViewModel();
        // The selection has to be made after setProxySettings(), which moves the index to the
        // record's own type.
        form->proxyTypeList()->setIndex(row.index);
        form->setHost("proxy.local");
        form->setPort("3128");
        model.setup();
        EXPECT_EQ(model.proxySettings().type, row.expected) << row.index;
        EXPECT_EQ(model.proxySettings().address, "proxy.local");
    }
}

class ApplicationProxyTest : public ::testing::Test {
protected:
    // The application proxy is one setting for the whole process. Without this reset, a proxy set
    // by one test would still apply to the next.
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
};

TEST_F(ApplicationProxyTest, Socks5RecordBecomesASocks5Proxy)
{
    ProxyViewModel model(kAllTypes);
    // The record is switched off, yet the proxy below is set in full: applying goes by the
    // record's contents and does not look at the flag.
    model.setProxySettings(record(ProxyType::SOCKS5, "127.0.0.1", "1080", "user", "pw", false));
    ProxyViewModel::applyApplicationProxy(&model);
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(proxy.hostName(), "127.0.0.1");
    EXPECT_EQ(proxy.port(), 1080);
    EXPECT_EQ(proxy.user(), "user");
    EXPECT_EQ(proxy.password(), "pw");
}

TEST_F(ApplicationProxyTest, HttpsRecordWithoutPortNumberBecomesAnHttpProxyOnPortZero)
{
    ProxyViewModel model(kAllTypes);
    // The port has no numeric reading, so proxyDefined() would be false for this record. It is
    // applied nevertheless, with the host kept and the port turned into 0.
    model.setProxySettings(record(ProxyType::HTTPS, "127.0.0.1", "https"));
    ProxyViewModel::applyApplicationProxy(&model);
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), "127.0.0.1");
    EXPECT_EQ(proxy.port(), 0);
}

TEST_F(ApplicationProxyTest, NoViewModelMeansNoProxy)
{
    // A proxy is set first, so the check shows that a null view model replaces the existing
    // setting and does not merely leave it alone.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 3128));
    ProxyViewModel::applyApplicationProxy(nullptr);
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::NoProxy);
    EXPECT_TRUE(proxy.hostName().isEmpty());
    EXPECT_EQ(proxy.port(), 0);
    EXPECT_TRUE(proxy.user().isEmpty());
}

TEST_F(ApplicationProxyTest, Socks4RecordLeavesTheProxyAndWarnsOnce)
{
    // Qt's QNetworkProxy has no SOCKS4 type, so the record cannot be applied and this proxy must
    // survive. Its address ends in 1 and the record's in 2, which shows whose host remains.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 3128));
    ProxyViewModel model(kAllTypes);
    model.setProxySettings(record(ProxyType::SOCKS4, "127.0.0.2", "1080", "user", "pw"));
    lumora::test::LogCapture log;
    ProxyViewModel::applyApplicationProxy(&model);
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    EXPECT_EQ(proxy.type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxy.hostName(), "127.0.0.1");
    EXPECT_EQ(proxy.port(), 3128);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, lumora::severity_level::warning);
    // The warning may name neither credential. The second search looks for the bare text "user",
    // so the message must not contain that word in any other role either.
    EXPECT_EQ(records[0].message.find("pw"), std::string::npos);
    EXPECT_EQ(records[0].message.find("user"), std::string::npos);
}

TEST_F(ApplicationProxyTest, PasswordReachesNoLogAndNoFile)
{
    const lumora::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.str());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // On Linux, Qt takes its configuration folder from this variable, so settings written there
    // during the test land in the temporary folder searched below.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    const std::string secret = "s3cr3t-pw";
    {
        lumora::test::LogCapture log;
        // Covers both outcomes of applying a record: HTTPS and SOCKS5 become a proxy, while SOCKS4
        // takes the branch that writes a warning.
        for (const ProxyType type : {ProxyType::HTTPS, ProxyType::SOCKS4, ProxyType::SOCKS5}) {
            ProxyViewModel model(kAllTypes);
            model.setProxySettings(record(type, "127.0.0.1", "1080", "user", secret));
            model.setEnabled(false);
            model.setEnabled(true);
            model.resetSetup();
            // The password is emptied and set up, then restored and set up again, so the secret
            // passes through the form as well as through the record.
            model.setupProxyViewModel()->setPassword("");
            model.setup();
            model.setupProxyViewModel()->setPassword(QString::fromStdString(secret));
            model.setup();
            ProxyViewModel::applyApplicationProxy(&model);
            model.resetProxyValues();
            ProxyViewModel::applyApplicationProxy(nullptr);
        }
        for (const auto& entry : log.records())
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
    // Hidden files and subfolders are included, since settings may be stored under either. If no
    // file was written, the loop has nothing to check and the test passes.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_FALSE(file.readAll().contains(secret.c_str())) << file.fileName().toStdString();
    }
    qputenv("XDG_CONFIG_HOME", previous);
}

TEST(ProxyViewModel, QtInterfaceInItsOrder)
{
    const QMetaObject& meta = ProxyViewModel::staticMetaObject;
    const std::vector<QByteArray> methods{"proxyDefinedChanged()", "proxyEnabledChanged()", "proxyChanged()",
        "setup()", "resetSetup()", "resetProxyValues()"};
    // The offset leaves out the methods inherited from base classes. The exact count means that a
    // signal or invokable method added to the class fails here until the list is extended, and the
    // ASSERT keeps the loop from running on lists of different length.
    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), static_cast<int>(methods.size()));
    for (std::size_t i = 0; i < methods.size(); ++i)
        EXPECT_EQ(meta.method(meta.methodOffset() + static_cast<int>(i)).methodSignature(), methods[i]);
    const std::vector<const char*> properties{
        "setupProxyViewModel", "proxyDefined", "enabled", "proxyType", "host", "port", "login", "password"};
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), static_cast<int>(properties.size()));
    for (std::size_t i = 0; i < properties.size(); ++i)
        EXPECT_STREQ(meta.property(meta.propertyOffset() + static_cast<int>(i)).name(), properties[i]);
    EXPECT_TRUE(meta.property(meta.indexOfProperty("enabled")).isWritable());
    // The host is read-only on the view model: edits go through the form and take effect with
    // setup(), whereas enabled can be written directly.
    EXPECT_FALSE(meta.property(meta.indexOfProperty("host")).isWritable());

    const QMetaEnum type = QMetaEnum::fromType<ProxyViewModel::ProxyType>();
    // The numbers matter beyond this test, since the type list hands them out as item values, with
    // -1 for AutoDetect and 2 for SOCKS5.
    EXPECT_EQ(type.keyToValue("AutoDetect"), -1);
    EXPECT_EQ(type.keyToValue("SOCKS5"), 2);

    const QMetaObject& form = SetupProxyViewModel::staticMetaObject;
    // The trailing underscore avoids Qt's signals macro, which would otherwise replace the name.
    const std::vector<QByteArray> signals_{"hostChanged()", "portChanged()", "loginChanged()", "passwordChanged()"};
    ASSERT_EQ(form.methodCount() - form.methodOffset(), static_cast<int>(signals_.size()));
    for (std::size_t i = 0; i < signals_.size(); ++i)
        EXPECT_EQ(form.method(form.methodOffset() + static_cast<int>(i)).methodSignature(), signals_[i]);
}
