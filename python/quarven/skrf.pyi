# Type stubs of quarven.skrf.
from typing import Any, Optional

import numpy.typing
from skrf.frequency import Frequency
from skrf.media import DefinedGammaZ0

def media(
    type: str,
    frequency: Frequency,
    *,
    lossless: bool = False,
    z0: Optional[numpy.typing.ArrayLike] = None,
    **inputs: Any,
) -> DefinedGammaZ0: ...
