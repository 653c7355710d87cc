// The document server's people: logonquillon, getuserinformation,
// getquillonusername, getquillonusernamelist, getusersandorganizations; and its
// classes: getquillorioclasslist.

#include "docstore/Catalogue.h"
#include "docstore/DocumentServices.h"
#include "docstore/DocumentStore.h"
#include "docstore/KeyValues.h"
#include "docstore/QuillonReply.h"
#include "services/ServerState.h"
#include "util/ForbiddenCharacters.h"

namespace tarnwickd::services {

namespace {

using namespace docstore;

// The parameter element of a request: the first element under it.
const GfxNode* parameterOf(const GfxNode& request) {
    // Text and other non-element children are skipped. A request with no element child gives null,
    // which userNameList refuses.
    for (int i = 0; i < request.getChildSize(); ++i) {
        if (request.getChild(i)->getType() == GfxNode::kElement) return request.getChild(i);
    }
    return nullptr;
}

void logon(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* logonElement = call.request.getChild("Logon");
    // answerRefusal returns void, so return ends the service right after the refusal.
    if (!logonElement) return answerRefusal(answer, kQuillonBadCondition, "Logon がありません。");
    // The User and Pass attributes go to signInOrRefuse. The call is marked done here only when it
    // returns true.
    if (signInOrRefuse(call, answer, logonElement->getAttrOr("User"), logonElement->getAttrOr("Pass"))) {
        answerDone(answer);
    }
}

void userInformation(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* userElement = call.request.getChild("User");
    // A missing User element gives an empty name, which is then looked up like any other login.
    const std::string name = userElement ? userElement->getAttrOr("Name") : std::string{};
    auto connection = call.server.database.acquire();
    const auto user = findUserByLogin(*connection, name);
    if (!user) return answerRefusal(answer, kQuillonUnknownUser, "ユーザー \"" + name + "\" は QUILLON に登録されていません。");
    // A user who exists is still refused when the organisation name has forbidden characters.
    if (util::hasForbiddenCharacters(user->organization)) {
        return answerRefusal(answer, kQuillonForbiddenCharacters, "組織名に禁則文字が含まれています。");
    }
    // As in each service here, the result element is spawned only after answerDone.
    answerDone(answer);
    GfxNode* result = answer.answer().spawn("LogonResult");
    result->setAttr("Role", static_cast<long long>(user->role));
    result->setAttr("UserID", userIdText(user->id));
    result->setAttr("Organization", user->organization);
    result->setAttr("UserName", user->login);
    result->setAttr("FullName", user->fullName);
    result->setAttr("RoleName", user->roleName);
}

void userName(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* info = call.request.getChild("UserInfo");
    const std::string text = info ? info->getAttrOr("UserID") : std::string{};
    // When userIdOf gives nothing, the lookup is skipped and the refusal quotes the text as it was
    // sent.
    const auto id = userIdOf(text);
    auto connection = call.server.database.acquire();
    const auto user = id ? findUserById(*connection, *id) : std::nullopt;
    if (!user) return answerRefusal(answer, kQuillonUnknownId, "ユーザーID \"" + text + "\" のユーザーはいません。");
    if (util::hasForbiddenCharacters(user->fullName)) {
        return answerRefusal(answer, kQuillonForbiddenCharacters, "ログイン名のフルネームに禁則文字が含まれています。");
    }
    answerDone(answer);
    GfxNode* result = answer.answer().spawn("UserInfoResult");
    result->setAttr("UserID", *id);
    result->setAttr("UserName", user->fullName);
}

// Every element of the list that carries a UserID, at any depth, in document order.
void collectUserIds(const GfxNode& node, std::vector<std::string>& ids) {
    // Uses an explicit stack rather than recursion. Children are pushed last to first, so they pop
    // first to last: for children A, B and C, A is visited next. The list element's own UserID is
    // included.
    std::vector<const GfxNode*> pending{&node};
    while (!pending.empty()) {
        const GfxNode* current = pending.back();
        pending.pop_back();
        if (const std::string* id = current->getAttr("UserID")) ids.push_back(*id);
        for (int i = current->getChildSize() - 1; i >= 0; --i) {
            if (current->getChild(i)->getType() == GfxNode::kElement) pending.push_back(current->getChild(i));
        }
    }
}

void userNameList(ServiceCall& call, AnswerBuilder& answer) {
    const GfxNode* list = parameterOf(call.request);
    if (!list) return answerRefusal(answer, kQuillonBadCondition, "ユーザーIDの一覧がありません。");
    std::vector<std::string> ids;
    collectUserIds(*list, ids);
    auto connection = call.server.database.acquire();
    // Ids that are unknown or unparseable do not refuse the call. Each id gets its own result with
    // Found "0" and an empty name, and duplicates are answered once per occurrence.
    answerDone(answer);
    GfxNode* names = answer.answer().spawn("UserNameList");
    for (const std::string& text : ids) {
        const auto id = userIdOf(text);
        const auto user = id ? findUserById(*connection, *id) : std::nullopt;
        GfxNode* result = names->spawn("UserInfoResult");
        // Echoes the id text as sent, so a client can match results to unparseable ids too.
        result->setAttr("UserID", text);
        result->setAttr("UserName", user ? user->fullName : std::string{});
        result->setAttr("Found", user ? "1" : "0");
    }
}

void usersAndOrganizations(ServiceCall& call, AnswerBuilder& answer) {
    auto connection = call.server.database.acquire();
    answerDone(answer);
    GfxNode* organizations = answer.answer().spawn("Organizations");
    // Lists every organisation by name, including ones with no users.
    for (const std::string& name : listOrganizations(*connection)) {
        organizations->spawn("Organization")->setAttr("Name", name);
    }
    GfxNode* users = answer.answer().spawn("Users");
    for (const StoreUser& user : listUsers(*connection)) {
        GfxNode* element = users->spawn("User");
        element->setAttr("Name", user.login);
        element->setAttr("FullName", user.fullName);
        element->setAttr("UserID", userIdText(user.id));
        element->setAttr("Organization", user.organization);
        element->setAttr("Role", static_cast<long long>(user.role));
    }
}

void classList(ServiceCall& call, AnswerBuilder& answer) {
    auto connection = call.server.database.acquire();
    answerDone(answer);
    GfxNode* info = answer.answer().spawn("QuillonClassInfo");
    // Classes come in the order they were added, each with its keys and then its life-cycle states
    // in stored order.
    for (const StoreClass& storeClass : listClasses(*connection)) {
        GfxNode* element = info->spawn("Class");
        element->setAttr("Alias", storeClass.alias);
        element->setAttr("ID", storeClass.id);
        for (const StoreAttribute& attribute : storeClass.attributes) {
            GfxNode* key = element->spawn("AttributeList");
            key->setAttr("Alias", attribute.alias);
            key->setAttr("DataType", dataTypeName(attribute.type));
        }
        for (const std::string& state : storeClass.states) element->spawn("LifeCycle")->setAttr("Alias", state);
    }
}

}  // namespace

// Each service here is wrapped by whenCooperating and needs no session. The file and search groups
// register after them.
void registerDocumentServerServices(ServiceRegistry& registry) {
    using Session = ServiceRegistry::Session;
    registry.add("PMSSV", "logonquillon", Session::None, whenCooperating(logon));
    registry.add("PMSSV", "getuserinformation", Session::None, whenCooperating(userInformation));
    registry.add("PMSSV", "getquillonusername", Session::None, whenCooperating(userName));
    registry.add("PMSSV", "getquillonusernamelist", Session::None, whenCooperating(userNameList));
    registry.add("PMSSV", "getusersandorganizations", Session::None, whenCooperating(usersAndOrganizations));
    registry.add("PMSSV", "getquillorioclasslist", Session::None, whenCooperating(classList));
    registerDocumentFileServices(registry);
    registerDocumentSearchService(registry);
}

}  // namespace tarnwickd::services
