#pragma once
// The older course detail's header layout ("SBIDCourseDetailTVC"), with the screen as owner.

namespace zova::coursedetail {

void registerHeaderLayout();

}  // namespace zova::coursedetail
