#pragma once
// The document-server services, registered in groups (people and classes,
// files and sizes, the search).

namespace tarnwickd::services {

class ServiceRegistry;

void registerDocumentFileServices(ServiceRegistry& registry);
void registerDocumentSearchService(ServiceRegistry& registry);

}  // namespace tarnwickd::services
