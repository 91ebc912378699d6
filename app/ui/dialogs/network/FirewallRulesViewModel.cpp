/*
 * Supplies the firewall box with translated texts and with commands built from the ports it was
 * given. The ports are fixed at construction, so only the texts need a change signal when the
 * language switches.
 */
#include "ui/dialogs/network/FirewallRulesViewModel.h"

#include "i18n/Translations.h"
#include "ui/toasts/CopyTextWithNotice.h"

namespace plovaxen {

FirewallRulesViewModel::FirewallRulesViewModel(FirewallPorts ports, SnackbarNotifier& snackbars, Navigator& navigator,
                                               QObject* parent)
    : QObject(parent), ports_(ports), snackbars_(snackbars), navigator_(navigator) {
    bindings_.onLanguageChange(this, &FirewallRulesViewModel::textsChanged);
}

QString FirewallRulesViewModel::title() const { return currentTranslations().settings().network().updateFirewallRules(); }
QString FirewallRulesViewModel::intro() const { return currentTranslations().settings().network().firewallIntro(); }
QString FirewallRulesViewModel::copyText() const { return currentTranslations().common().copy(); }
// The qualifier is needed: inside the class the plain name finds this method, which takes no
// arguments, and hides the free function.
QString FirewallRulesViewModel::ufwCommands() const { return plovaxen::ufwCommands(ports_).join(u'\n'); }
QString FirewallRulesViewModel::firewalldCommands() const { return plovaxen::firewalldCommands(ports_).join(u'\n'); }

void FirewallRulesViewModel::copy(const QString& commands, int routeId) {
    copyTextWithNotice(commands, snackbars_, navigator_, routeId);
}

}  // namespace plovaxen
