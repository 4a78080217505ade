#pragma once
// The older event detail's header layout ("SIBNUVEventDetailVC"), with the screen as owner.

namespace zova::olderdetail {

void registerHeaderLayout();

}  // namespace zova::olderdetail
